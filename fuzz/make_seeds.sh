#!/usr/bin/env bash
# Writes the fuzzer's starting corpus into OUT: every input file of the given case folders (default:
# tests/cases and examples), each as a configuration file in normal and in compact mode, and each
# animal file paired with the .txt files of its folder as the info file. The layout of an input is
# the one fuzz/checker_fuzzer.cc reads: a mode byte, the configuration file, the separator, the info file.
set -euo pipefail
out=$1
shift
[ $# -gt 0 ] || set -- tests/cases examples
mkdir -p "$out"
separator() { printf '\000--info--\000'; }
n=0
for root in "$@"; do
  while IFS= read -r -d '' dir; do
    animals=() infos=()
    while IFS= read -r -d '' file; do
      case "$(basename "$file")" in
        args | stdin | status | expected.txt | expected.out | expected.status) ;;
        *.txt) infos+=("$file") ;;
        *) animals+=("$file") ;;
      esac
    done < <(find "$dir" -maxdepth 1 -type f -size -1000k -print0)
    for animal in "${animals[@]+"${animals[@]}"}"; do
      for mode in 000 001 004 010 020; do
        { printf "\\$mode"; cat "$animal"; } >"$out/seed-$n"
        n=$((n + 1))
      done
      for info in "${infos[@]+"${infos[@]}"}"; do
        for mode in 002 012 022; do
          { printf "\\$mode"; cat "$animal"; separator; cat "$info"; } >"$out/seed-$n"
          n=$((n + 1))
        done
      done
    done
  done < <(find "$root" -type d -print0)
done
[ -d fuzz/corpus ] && cp fuzz/corpus/* "$out"/ 2>/dev/null || true
echo "$n seeds written to $out"
