#!/usr/bin/env bash
# Builds the whole test suite with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-sanitize and runs it. Fails on any test failure, and so on any sanitizer report (a report
# ends the test program with an error).
#   SANITIZE_JOBS  parallel build and test jobs (default: the number of cores)
# GCC's vptr check is off: it reports a false stack-buffer-underflow in Qt's member-function-
# pointer connections. LeakSanitizer ignores the leaks listed in scripts/lsan.supp (system
# libraries only).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=${SANITIZE_JOBS:-$(nproc)}
build=$root/build-sanitize
flags="-fsanitize=address,undefined -fno-sanitize=vptr -fno-omit-frame-pointer"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVELLE_BENCH=OFF "${launcher[@]}" \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="$flags" -DCMAKE_SHARED_LINKER_FLAGS="$flags" >/dev/null
# Tools that run during the build (the wave and help generators) are sanitized too.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS=suppressions=$root/scripts/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
cmake --build "$build" -j"$jobs"
cd "$build"
# Sanitized programs are slower: the end-to-end tests' own waits are generous, ctest's limit too.
# Left out: tests that build and run code of their own outside this build (the Windows cross-build
# under wine, the fuzz targets with clang's sanitizers, the Debian package); the normal suite runs them.
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$jobs" --timeout 900 \
  -E '^(windows_cross_build_under_wine|fuzz_storage_readers)$|^DebPackage\.'

