#!/usr/bin/env bash
# Builds the list and profile reader fuzz targets with clang (libFuzzer, ASan, UBSan) into
# build-fuzz and runs each for a bounded time. Exits non-zero on any crash, leak or sanitizer report.
#   FUZZ_SECONDS  run time per target (default 20)
#   CXX           the clang++ to use (default clang++-14, else clang++)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
seconds=${FUZZ_SECONDS:-20}
cxx=${CXX:-}
if [[ -z "$cxx" || "$cxx" != *clang* ]]; then
  cxx=$(command -v clang++-14 || command -v clang++ || true)
fi
if [[ -z "$cxx" ]]; then
  echo "fuzz.sh: clang++ not found" >&2
  exit 1
fi
build=$root/build-fuzz
mkdir -p "$build"
# Two test runs at once (several build folders) share build-fuzz: take turns.
exec 9>"$build/.lock"
flock 9
cmake -S tests/fuzz -B "$build" -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null

status=0
for target in fuzz_listfile fuzz_profile; do
  work=$build/run-$target
  mkdir -p "$work/corpus"
  seeds=$root/tests/fuzz/seeds/${target#fuzz_}
  [[ -d "$seeds" ]] && cp -n "$seeds"/* "$work/corpus/" 2>/dev/null || true
  echo "fuzz.sh: running $target for ${seconds}s"
  # Sanitizer reports abort the run; detect_leaks makes leaks fail it too.
  if ! (cd "$work" && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
        "$build/$target" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=2048 -print_final_stats=1 \
        corpus >"$work/log.txt" 2>&1); then
    echo "fuzz.sh: $target FAILED; see $work/log.txt" >&2
    tail -40 "$work/log.txt" >&2
    status=1
  else
    grep -E '^stat::number_of_executed_units' "$work/log.txt" || true
  fi
done
exit $status
