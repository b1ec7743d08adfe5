#!/usr/bin/env bash
# Builds the VS Code extension: stages editors/vscode with the zoolint executable and the rule pages in
# BUILD/vscode-extension, installs its locked npm packages there, tests its grammar and packs the .vsix.
#
#   scripts/package_vscode.sh BUILD [ZOOLINT]
#
# The .vsix lands in BUILD/zoolint-VERSION.vsix. ZOOLINT defaults to BUILD/zoolint (give a .exe to pack
# the Windows one).
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1
zoolint=${2:-$build/zoolint}
stage=$build/vscode-extension

rm -rf "$stage"
mkdir -p "$stage/server/rules"
cp -R editors/vscode/package.json editors/vscode/package-lock.json editors/vscode/extension.js \
  editors/vscode/language-configuration.json editors/vscode/README.md editors/vscode/.vscodeignore \
  editors/vscode/syntaxes editors/vscode/test "$stage/"
cp LICENSE "$stage/LICENSE"
cp "$zoolint" "$stage/server/"
# Without its debugging information the executable is a fraction of the size.
case $zoolint in
  *.exe) command -v x86_64-w64-mingw32-strip >/dev/null && x86_64-w64-mingw32-strip "$stage/server/${zoolint##*/}" ;;
  *) command -v strip >/dev/null && strip "$stage/server/${zoolint##*/}" ;;
esac
cp docs/rules/ZT*.md "$stage/server/rules/"

# Exactly the locked versions; no package's install script is run.
(cd "$stage" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error)
(cd "$stage" && node --check extension.js && node test/grammar_test.js)
version=$(node -p "require('./$stage/package.json').version")
(cd "$stage" && npx --no-install vsce package --allow-missing-repository --out "../zoolint-$version.vsix")
echo "package_vscode: $build/zoolint-$version.vsix"
