#!/usr/bin/env bash
# The checker at scale: writes a large realistic animal (the example animal, then its sections from
# [cCompatibleAnimals] on repeated, without the [m/Animations] section, whose repetition is itself a
# Warning) and reports, side by side with `awk 'END{print NR}'` on the same file: the wall time of the
# whole check (best of RUNS), the ratio to awk, MB/s and the peak resident memory; then the
# instructions per input line under callgrind on a smaller file, and the time of a typical small animal
# against the time the process takes to start.
#
#   bench/run_bench.sh [ZOOCHECK] [MEGABYTES]      defaults: build/zoocheck 200
set -euo pipefail
cd "$(dirname "$0")/.."
checker=${1:-build/zoocheck}
megabytes=${2:-200}
runs=${RUNS:-5}
callgrind_megabytes=${CALLGRIND_MEGABYTES:-4}
example=examples/bengal_tiger.ai
scratch=$(mktemp -d "${TMPDIR:-/tmp}/zoocheck-bench-XXXXXX")
trap 'rm -rf "$scratch"' EXIT

# The animal of about $1 MB in $2.
write_animal() {
  awk -v target=$(($1 * 1024 * 1024)) '
    { all = all $0 "\n" }
    /^\[/ { inBody = inBody || $0 == "[cCompatibleAnimals]"; skip = $0 == "[m/Animations]" }
    inBody && !skip { body = body $0 "\n" }
    END {
      printf "%s", all
      for (size = length(all); size < target; size += length(body)) printf "%s", body
    }' "$example" >"$2"
}

# Best wall time in seconds of RUNS runs of the command, its output discarded.
best_time() {
  local best="" start end elapsed
  for ((i = 0; i < runs; i++)); do
    start=$(date +%s%N)
    "$@" >/dev/null
    end=$(date +%s%N)
    elapsed=$((end - start))
    if [ -z "$best" ] || [ "$elapsed" -lt "$best" ]; then best=$elapsed; fi
  done
  awk -v ns="$best" 'BEGIN { printf "%.3f", ns / 1e9 }'
}

peak_kib() { /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F': ' '/Maximum resident set size/ { print $2 }'; }

instructions() {
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
    awk '/Collected :/ { print $NF }'
}

big=$scratch/big.ai
write_animal "$megabytes" "$big"
bytes=$(wc -c <"$big")
lines=$(wc -l <"$big")
mb=$(awk -v b="$bytes" 'BEGIN { printf "%.1f", b / 1048576 }')
echo "Input: $big, $mb MB, $lines lines; awk is $(readlink -f "$(command -v awk)")"

"$checker" "$big" >/dev/null  # warm the page cache
zoocheck_s=$(best_time "$checker" "$big")
awk_s=$(best_time awk 'END{print NR}' "$big")
zoocheck_kib=$(peak_kib "$checker" "$big")
awk_kib=$(peak_kib awk 'END{print NR}' "$big")
printf '%-28s %10s %10s %12s\n' "" seconds MB/s "peak RSS"
printf '%-28s %10s %10.0f %8s KiB\n' "zoocheck (two passes)" "$zoocheck_s" "$(awk -v m="$mb" -v s="$zoocheck_s" 'BEGIN { print m / s }')" "$zoocheck_kib"
printf '%-28s %10s %10.0f %8s KiB\n' "awk 'END{print NR}'" "$awk_s" "$(awk -v m="$mb" -v s="$awk_s" 'BEGIN { print m / s }')" "$awk_kib"
printf 'Ratio zoocheck / awk: %.2f\n' "$(awk -v z="$zoocheck_s" -v a="$awk_s" 'BEGIN { print z / a }')"
printf 'Report: %s bytes\n' "$("$checker" "$big" | wc -c)"

if command -v valgrind >/dev/null; then
  small=$scratch/small.ai
  empty=$scratch/empty.ai
  write_animal "$callgrind_megabytes" "$small"
  : >"$empty"
  small_lines=$(wc -l <"$small")
  total=$(instructions "$checker" "$small")
  baseline=$(instructions "$checker" "$empty")
  printf 'Instructions per input line (callgrind, %s lines, less an empty file'"'"'s %s): %.0f\n' \
    "$small_lines" "$baseline" "$(awk -v t="$total" -v b="$baseline" -v n="$small_lines" 'BEGIN { print (t - b) / n }')"
fi

# A typical animal against the process start: the usage text reads no file.
typical=$(best_time "$checker" "$example" examples/bengal_tiger.txt)
start=$(best_time "$checker" -x)
printf 'Typical animal (%s, %s bytes): %s s; process start (usage text): %s s\n' \
  "$example" "$(wc -c <"$example")" "$typical" "$start"
