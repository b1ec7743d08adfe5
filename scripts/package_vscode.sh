#!/usr/bin/env bash
# Builds the VS Code extension's three packages: stages editors/vscode in vscode-extension beside
# LINUX_ZOOLINT (its build tree), installs
# its locked npm packages there, tests its grammar, and packs
#
#   OUT/zoolint-win32-x64-VERSION.vsix   for Windows on x64, with WINDOWS_ZOOLINT (zoolint.exe) inside
#   OUT/zoolint-linux-x64-VERSION.vsix   for Linux on x64, with LINUX_ZOOLINT (the static zoolint) inside
#   OUT/zoolint-VERSION.vsix             for every other platform, without a server: it starts the
#                                        zoolint on the PATH, or the one the setting zoolint.path names
#
#   scripts/package_vscode.sh OUT LINUX_ZOOLINT WINDOWS_ZOOLINT
#
# The first two are platform packages (vsce package --target), which VS Code installs only on their own
# platform. Each packed server has the rule pages beside it, in server/rules.
set -euo pipefail
cd "$(dirname "$0")/.."
out=$1
linux_zoolint=$2
windows_zoolint=$3
stage=$(dirname "$linux_zoolint")/vscode-extension

for zoolint in "$linux_zoolint" "$windows_zoolint"; do
  if [ ! -f "$zoolint" ]; then
    echo "package_vscode: $zoolint is missing; build it first" >&2
    exit 1
  fi
done
rm -rf "$stage"
mkdir -p "$stage" "$out"
out=$(cd "$out" && pwd)
cp -R editors/vscode/package.json editors/vscode/package-lock.json editors/vscode/extension.js \
  editors/vscode/language-configuration.json editors/vscode/README.md editors/vscode/.vscodeignore \
  editors/vscode/syntaxes editors/vscode/test "$stage/"
cp LICENSE "$stage/LICENSE"

# Exactly the locked versions; no package's install script is run.
(cd "$stage" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error)
(cd "$stage" && node --check extension.js && node test/grammar_test.js)
version=$(node -p "require('./$stage/package.json').version")

# pack TARGET [ZOOLINT]: the package for TARGET ("universal": none), with ZOOLINT as its server.
pack() {
  local target=$1 zoolint=${2:-} name
  rm -rf "$stage/server"
  if [ -n "$zoolint" ]; then
    mkdir -p "$stage/server/rules"
    cp "$zoolint" "$stage/server/"
    chmod 755 "$stage/server/${zoolint##*/}"
    # The Linux one without its symbols is a fraction of the size (the .exe is linked without them).
    case $zoolint in *.exe) ;; *) strip "$stage/server/${zoolint##*/}" ;; esac
    cp docs/rules/ZT*.md "$stage/server/rules/"
  fi
  if [ "$target" = universal ]; then
    name=zoolint-$version.vsix
    (cd "$stage" && npx --no-install vsce package --allow-missing-repository --out "$out/$name")
  else
    name=zoolint-$target-$version.vsix
    (cd "$stage" && npx --no-install vsce package --allow-missing-repository --target "$target" --out "$out/$name")
  fi
  echo "package_vscode: $out/$name"
}

pack win32-x64 "$windows_zoolint"
pack linux-x64 "$linux_zoolint"
pack universal
