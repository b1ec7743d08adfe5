#!/usr/bin/env bash
# Tests scripts/configure on a project of its own in a temporary folder: a tree is configured when it
# needs it (no cache, no build file, a failed configure, other options) and left alone otherwise.
set -uo pipefail
configure=$(cd "$(dirname "$0")/.." && pwd)/scripts/configure
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
project() {
  printf 'cmake_minimum_required(VERSION 3.20)\nproject(probe NONE)\n%s\n' "$1" >CMakeLists.txt
}
# Runs the script; true when it ran CMake (which prints its "Configuring done").
configured() {
  "$configure" "$@" >out.txt 2>&1 && grep -q "Configuring done" out.txt
}
cached() { grep -q "^$1$" tree/CMakeCache.txt; }

project 'option(PROBE_A "" OFF)'
configured tree -DPROBE_A=ON || fail "a new tree is configured"
cached "PROBE_A:BOOL=ON" || fail "the option reaches the cache"
! configured tree -DPROBE_A=ON || fail "a configured tree with the same options is left alone"

rm tree/Makefile tree/build.ninja 2>/dev/null
configured tree -DPROBE_A=ON || fail "a tree without a build file is configured again"
rm tree/CMakeCache.txt
configured tree -DPROBE_A=ON || fail "a tree without a cache is configured again"

configured tree -DPROBE_A=OFF || fail "a changed option configures again"
cached "PROBE_A:BOOL=OFF" || fail "the changed option reaches the cache"
configured tree -DPROBE_A=ON || fail "an option changed back configures again"
configured tree -DPROBE_B=1 || fail "other options configure again"
cached "PROBE_A:BOOL=OFF" || fail "an option no longer given is back at its default"
cached "PROBE_B:UNINITIALIZED=1" || fail "the new option reaches the cache"

# A configure that fails leaves a cache but no build file; once the cause is gone, the next run recovers.
project 'message(FATAL_ERROR "a missing package")'
"$configure" failed >out.txt 2>&1 && fail "a failed configure fails"
[[ -f failed/CMakeCache.txt ]] || fail "the failed configure left its cache (the case under test)"
project ''
configured failed || fail "a tree whose configure failed is configured again"
[[ -f failed/Makefile || -f failed/build.ninja ]] || fail "the recovered tree has a build file"

# Arguments with blanks are compared as they are, not split.
configured spaced "-DPROBE_C=a b" || fail "a tree with a spaced argument is configured"
! configured spaced "-DPROBE_C=a b" || fail "the same spaced argument is the same"
configured spaced -DPROBE_C=a b || fail "split arguments differ from the spaced one"

if ((failures)); then
  echo "configure_test: $failures failed"
  exit 1
fi
echo "configure_test: passed"
