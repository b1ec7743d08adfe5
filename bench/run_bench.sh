#!/usr/bin/env bash
# The checker at scale, on two large files written for the run:
#   animal  the example animal, then its sections from [cCompatibleAnimals] on repeated, without the
#           [m/Animations] section, whose repetition is itself a Warning;
#   mix     the animal files of the golden cases (tests/cases), one after another in name order, over
#           and over: many different animals, odd and hostile ones included.
# For each it reports, side by side with `awk 'END{print NR}'` on the same file, the wall time of the
# whole check (best of RUNS, the two programs run by turns), the ratio of the best times, the median of
# the ratios of the paired runs, MB/s and the peak resident memory; then the instructions per input line
# under callgrind on a smaller file of the same kind, and the time of a typical small animal against the
# time the process takes to start. Wall times move with the machine's load; the instruction counts do
# not.
#
#   bench/run_bench.sh [ZOOCHECK] [MEGABYTES]      defaults: build/zoocheck 200
# With BENCH_ROWS set, each file's figures are also appended to that file as one line of tab-separated
# fields (kind, MB, lines, zoocheck s, awk s, median ratio, peak KiB, instr/line), for bench/surfaces.py.
# CALLGRIND_MEGABYTES=0 leaves callgrind out.
# Exits with status 1 when the checker's memory grows with the file: when its peak RSS on a large file
# is more than MAX_GROWTH_KIB (512) above its peak RSS on the example animal. A peak RSS above
# MAX_RSS_KIB (4096) is reported; most of it is the pages of the shared C and C++ libraries, whose count
# moves by about 100 KiB from run to run.
set -euo pipefail
cd "$(dirname "$0")/.."
checker=${1:-build/zoocheck}
megabytes=${2:-200}
runs=${RUNS:-5}
# The timed runs of both programs go to one and the same core (the last, or BENCH_CPU), when taskset is
# there: on a virtual machine the cores differ in speed from moment to moment, and a run that moves
# between them measures that more than the program.
pin=()
if command -v taskset >/dev/null; then pin=(taskset -c "${BENCH_CPU:-$(($(nproc) - 1))}"); fi
callgrind_megabytes=${CALLGRIND_MEGABYTES:-4}
max_rss_kib=${MAX_RSS_KIB:-4096}
max_growth_kib=${MAX_GROWTH_KIB:-512}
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

# The golden cases' animals, byte for byte, repeated to about $1 MB in $2.
write_mix() {
  local round="$scratch/round" size=0 target=$(($1 * 1024 * 1024))
  find tests/cases -mindepth 2 -maxdepth 2 -type f \( -name '*.ai' -o -name '*.uca' \) -print0 |
    LC_ALL=C sort -z | xargs -0 cat >"$round"
  local round_size
  round_size=$(wc -c <"$round")
  : >"$2"
  while [ "$size" -lt "$target" ]; do
    cat "$round" >>"$2"
    size=$((size + round_size))
  done
}

# Runs the command, its output discarded; a status other than 0 (zoocheck's after a report) ends the
# script, so that no failed run is timed as if it had checked.
quiet() {
  local status=0
  "$@" >/dev/null || status=$?
  if [ "$status" -ne 0 ]; then
    echo "bench/run_bench.sh: '$*' ended with status $status" >&2
    exit 1
  fi
}

# Best wall time in seconds of RUNS runs of the command, its output discarded.
best_time() {
  local best="" start end elapsed
  for ((i = 0; i < runs; i++)); do
    start=$(date +%s%N)
    quiet "$@"
    end=$(date +%s%N)
    elapsed=$((end - start))
    if [ -z "$best" ] || [ "$elapsed" -lt "$best" ]; then best=$elapsed; fi
  done
  awk -v ns="$best" 'BEGIN { printf "%.3f", ns / 1e9 }'
}

# The wall times of zoocheck and of awk on file $1, run by turns RUNS times each, so that a change of
# the machine's load falls on both: "ZOOCHECK_BEST AWK_BEST MEDIAN_RATIO", the last the median of the
# ratios of the paired runs.
best_times() {
  local zoocheck_best="" awk_best="" start end zoocheck_ns awk_ns ratios=()
  for ((i = 0; i < runs; i++)); do
    start=$(date +%s%N)
    quiet "${pin[@]}" "$checker" "$1"
    end=$(date +%s%N)
    zoocheck_ns=$((end - start))
    if [ -z "$zoocheck_best" ] || [ "$zoocheck_ns" -lt "$zoocheck_best" ]; then zoocheck_best=$zoocheck_ns; fi
    start=$(date +%s%N)
    quiet "${pin[@]}" awk 'END{print NR}' "$1"
    end=$(date +%s%N)
    awk_ns=$((end - start))
    if [ -z "$awk_best" ] || [ "$awk_ns" -lt "$awk_best" ]; then awk_best=$awk_ns; fi
    ratios+=("$(awk -v z="$zoocheck_ns" -v a="$awk_ns" 'BEGIN { printf "%.4f", z / a }')")
  done
  local median
  median=$(printf '%s\n' "${ratios[@]}" | sort -g | awk '{ r[NR] = $1 } END { print NR % 2 ? r[(NR + 1) / 2] : (r[NR / 2] + r[NR / 2 + 1]) / 2 }')
  awk -v z="$zoocheck_best" -v a="$awk_best" -v m="$median" 'BEGIN { printf "%.3f %.3f %.2f", z / 1e9, a / 1e9, m }'
}

# The peak RSS in KiB of the command, which must end with status 0.
peak_kib() {
  local report
  report=$(mktemp "$scratch/time-XXXXXX")
  quiet /usr/bin/time -v -o "$report" "$@"
  awk -F': ' '/Maximum resident set size/ { print $2 }' "$report"
  rm -f "$report"
}

instructions() {
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
    awk '/Collected :/ { print $NF }'
}

echo "awk is $(readlink -f "$(command -v awk)"); best of $runs runs by turns${pin[*]:+, both on core ${pin[2]}}; the machine's load moves the seconds"
printf '%-7s %8s %10s %9s %9s %7s %7s %9s %12s %10s\n' file MB lines zoocheck awk ratio median "MB/s" "peak RSS" "instr/line"
over=0
example_kib=$(peak_kib "$checker" "$example")
empty=$scratch/empty.ai
: >"$empty"
baseline=""
if [ "$callgrind_megabytes" -gt 0 ] && command -v valgrind >/dev/null; then baseline=$(instructions "$checker" "$empty"); fi
for kind in animal mix; do
  big=$scratch/$kind.ai
  "write_$kind" "$megabytes" "$big"
  bytes=$(wc -c <"$big")
  lines=$(wc -l <"$big")
  mb=$(awk -v b="$bytes" 'BEGIN { printf "%.1f", b / 1048576 }')
  quiet "$checker" "$big"  # warm the page cache
  times=$(best_times "$big")
  read -r zoocheck_s awk_s median_ratio <<<"$times"
  zoocheck_kib=$(peak_kib "$checker" "$big")
  per_line=-
  if [ -n "$baseline" ]; then
    small=$scratch/$kind-small.ai
    "write_$kind" "$callgrind_megabytes" "$small"
    small_lines=$(wc -l <"$small")
    total=$(instructions "$checker" "$small")
    per_line=$(awk -v t="$total" -v b="$baseline" -v n="$small_lines" 'BEGIN { printf "%.0f", (t - b) / n }')
    rm -f "$small"
  fi
  printf '%-7s %8s %10s %9s %9s %7.2f %7s %9.0f %8s KiB %10s\n' "$kind" "$mb" "$lines" "$zoocheck_s" "$awk_s" \
    "$(awk -v z="$zoocheck_s" -v a="$awk_s" 'BEGIN { print z / a }')" "$median_ratio" \
    "$(awk -v m="$mb" -v s="$zoocheck_s" 'BEGIN { print m / s }')" "$zoocheck_kib" "$per_line"
  if [ -n "${BENCH_ROWS:-}" ]; then
    printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$kind" "$mb" "$lines" "$zoocheck_s" "$awk_s" "$median_ratio" \
      "$zoocheck_kib" "$per_line" >>"$BENCH_ROWS"
  fi
  if [ "$zoocheck_kib" -gt $((example_kib + max_growth_kib)) ]; then
    echo "memory grows with the file: $zoocheck_kib KiB on the $kind file, $example_kib KiB on the example" >&2
    over=1
  elif [ "$zoocheck_kib" -gt "$max_rss_kib" ]; then
    echo "note: peak RSS on the $kind file is over $max_rss_kib KiB (shared libraries included)" >&2
  fi
  rm -f "$big"
done
echo "awk's own peak RSS: $(peak_kib awk 'END{print NR}' "$example") KiB; zoocheck on the example: $example_kib KiB"
if [ -n "$baseline" ]; then
  echo "instr/line: callgrind on $callgrind_megabytes MB of each kind, less an empty file's $baseline instructions"
fi

# A typical animal against the process start: the usage text reads no file.
typical=$(best_time "$checker" "$example" examples/bengal_tiger.txt)
start=$(best_time "$checker" -x)
printf 'Typical animal (%s, %s bytes): %s s; process start (usage text): %s s\n' \
  "$example" "$(wc -c <"$example")" "$typical" "$start"
exit "$over"
