#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, builds everything and runs every test.
#   ./test.sh              the ordinary build in build/
#   SANITIZE=1 ./test.sh   the same with AddressSanitizer and UBSan in build-sanitize/
#   TSAN=1 ./test.sh       the headless tests and a real start-up to the room with
#                          ThreadSanitizer in build-tsan/
# The full output of each step before the tests is in <build dir>/logs/.
set -euo pipefail
cd "$(dirname "$0")"
source tools/install-deps.sh

build_dir=build
options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DDRIFTLANTERN_TESTS=ON)
tests=()
if [ "${SANITIZE:-0}" = 1 ] && [ "${TSAN:-0}" = 1 ]; then
    echo "test.sh: SANITIZE and TSAN need builds of their own: run them one after the other" >&2
    exit 2
fi
if [ "${TSAN:-0}" = 1 ]; then
    build_dir=build-tsan
    options=(-DCMAKE_BUILD_TYPE=Debug -DDRIFTLANTERN_TSAN=ON -DDRIFTLANTERN_TESTS=ON)
    # GoogleTest's cases (Suite.Case) and the one start-up that has all the
    # game's threads; the other real-window scripts test the windows, not
    # the threads, and would only run many times slower.
    tests=(-R '[.]|^e2e_tsan_startup$')
    export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
elif [ "${SANITIZE:-0}" = 1 ]; then
    build_dir=build-sanitize
    options=(-DCMAKE_BUILD_TYPE=Debug -DDRIFTLANTERN_SANITIZE=ON -DDRIFTLANTERN_TESTS=ON)
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp
fi
logs=$build_dir/logs
install_missing "$logs/packages.log" build test
stage "$logs/configure.log" "Configuring" cmake -S . -B "$build_dir" "${options[@]}"
# The build-time tools run sanitized too, but what they leak before they exit
# is not the game's concern.
ASAN_OPTIONS=detect_leaks=0 stage "$logs/build.log" "Building the game and its tests" \
    cmake --build "$build_dir" -j"$(nproc)"
if [ "${SANITIZE:-0}" = 1 ]; then
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
fi
ctest --test-dir "$build_dir" --output-on-failure -j"$(nproc)" --timeout 600 "${tests[@]}"
