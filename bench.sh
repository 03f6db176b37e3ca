#!/usr/bin/env bash
# Installs what is missing, builds the benchmarks in release mode in
# build-bench/ and runs them all on a virtual X screen of their own, printing
# one line per figure and writing the same lines to build/bench/results.txt.
# Arguments go to the runner: for example `./bench.sh --runs 15 first-frame ticks`.
set -euo pipefail
cd "$(dirname "$0")"
root=$PWD
build=$root/build-bench
results=$root/build/bench/results.txt
source tools/install-deps.sh
mkdir -p "$root/build/logs"
install_missing "$root/build/logs/packages.log" build test bench

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DDRIFTLANTERN_BENCH=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target bench_run >/dev/null

mkdir -p "$(dirname "$results")"
# No window manager, as on the machines the game is tested on; the screen is
# larger than the game's windows, so they are centred rather than maximised.
exec tests/support/on_xvfb.sh 800x600x24 "$build/bench/bench_run" "$build" "$results" "$@"
