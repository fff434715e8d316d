#!/usr/bin/env bash
# The whole test suite again under AddressSanitizer (LeakSanitizer on) and
# UndefinedBehaviorSanitizer, built with clang at -O1 -g in build-asan/, plus
# a short run of every fuzz target (tests/fuzz). Any sanitizer report fails
# the test that caused it.
#
# The data is not built a second time: it is copied from the normal build's
# game folder (scripts/build.sh or scripts/run-tests.sh builds it first).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${BUILD_DIR:-build}"
ASAN_DIR="${ASAN_BUILD_DIR:-build-asan}"
JOBS="${JOBS:-$(nproc)}"
bash scripts/install-deps.sh
if [ ! -f "$BUILD_DIR/dist/lvl/level0/merged.obj" ]; then
  BUILD_DIR="$BUILD_DIR" bash scripts/build.sh
fi
CC=clang CXX=clang++ cmake -S . -B "$ASAN_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DGRUMLET_FUZZ=ON -DGRUMLET_DATA_FROM="$(cd "$BUILD_DIR/dist" && pwd)"
cmake --build "$ASAN_DIR" -j "$JOBS"

# Leaks inside system libraries that we cannot release are listed, each with
# its reason, in tests/lsan.supp.
#
# intercept_tls_get_addr=0: the sanitizer runtime of this clang (before 17)
# takes a dynamic TLS block whose start falls at a certain offset in its page
# for one with the header of a glibc older than 2.25 and reads a bogus range
# from it; LeakSanitizer's tracer then dies at exit (signal 11, after a test
# passed), on whichever test's allocations happen to line up. Only libraries
# loaded at run time (the GL driver, the sound backends) have dynamic TLS; the
# program's own thread-locals are static TLS and are still scanned.
export ASAN_OPTIONS="detect_leaks=1:check_initialization_order=1:strict_init_order=1:intercept_tls_get_addr=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
ctest --test-dir "$ASAN_DIR" --output-on-failure -j "$JOBS" --timeout 900
