#!/usr/bin/env bash
# Writes the starting corpus of the archive fuzz targets into OUT: the folders of the given zoolint cases
# (default: tests/lint_cases and examples), each zipped stored and deflated, and every .ztd among them.
set -euo pipefail
out=$1
shift
[ $# -gt 0 ] || set -- tests/lint_cases examples
mkdir -p "$out"
out=$(cd "$out" && pwd)
n=0
for root in "$@"; do
  while IFS= read -r -d '' dir; do
    if find "$dir" -maxdepth 1 -type f \( -iname '*.uca' -o -iname '*.ai' -o -iname '*.txt' \) | grep -q .; then
      for level in -0 -9; do
        (cd "$dir" && find . -maxdepth 1 -type f \( -iname '*.uca' -o -iname '*.ai' -o -iname '*.txt' \) -print0 |
          xargs -0 zip -q -X "$level" "$out/seed-$n.ztd")
        n=$((n + 1))
      done
    fi
  done < <(find "$root" -type d -print0)
  while IFS= read -r -d '' archive; do
    cp "$archive" "$out/seed-$n.ztd"
    n=$((n + 1))
  done < <(find "$root" -type f -iname '*.ztd' -print0)
done
echo "$n seeds written to $out"
