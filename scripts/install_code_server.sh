#!/usr/bin/env bash
# Installs code-server (VS Code served to a browser) at the version and digests locked in
# tests/code-server/package-lock.json, into FOLDER/node_modules, with its npm cache in FOLDER/npm-cache.
#
#   scripts/install_code_server.sh FOLDER
#
# Nothing is fetched but npm packages: Node.js's headers are Debian's (npm_config_nodedir=/usr), and the
# ripgrep that @vscode/ripgrep would download is Debian's rg, laid where its install looks for a cached
# download first. Its post-install runs npx, hence npm_config_yes; as root npm runs install scripts only
# with npm_config_unsafe_perm. Does nothing when the locked version is already installed.
set -euo pipefail
cd "$(dirname "$0")/.."
folder=$(mkdir -p "$1" && cd "$1" && pwd)
lock=tests/code-server/package-lock.json

if cmp -s "$lock" "$folder/package-lock.json" && [[ -x $folder/node_modules/.bin/code-server ]]; then
  exit 0
fi
rm -rf "$folder/node_modules" "$folder/tmp"
cp tests/code-server/package.json "$lock" "$folder/"

# @vscode/ripgrep's install looks in TMPDIR/vscode-ripgrep-cache-VERSION for the archive it would fetch.
# Its version is the one in code-server 4.100.3's own lock of VS Code's packages (lib/vscode), which its
# post-install installs; the archive's name is that version's.
readonly RIPGREP_PACKAGE=1.15.11 RIPGREP_ASSET=ripgrep-v13.0.0-10-x86_64-unknown-linux-musl.tar.gz
rg=$(command -v rg) || { echo "install_code_server: Debian's ripgrep (rg) is needed" >&2; exit 1; }
mkdir -p "$folder/tmp/rg" "$folder/tmp/vscode-ripgrep-cache-$RIPGREP_PACKAGE"
cp "$rg" "$folder/tmp/rg/rg"
tar czf "$folder/tmp/vscode-ripgrep-cache-$RIPGREP_PACKAGE/$RIPGREP_ASSET" -C "$folder/tmp/rg" rg

(cd "$folder" && TMPDIR="$folder/tmp" npm_config_cache="$folder/npm-cache" npm_config_unsafe_perm=true \
  npm_config_nodedir=/usr npm_config_yes=true npm ci --no-audit --no-fund --loglevel=error)
test -x "$folder/node_modules/.bin/code-server"
