#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, builds the game and its benchmarks as a player
# gets them in build-bench/ and runs them all on a virtual X screen of their own, printing
# one line per figure and writing the same lines to build/bench/results.txt.
# Arguments go to the runner: for example `./bench.sh --runs 15 first-frame ticks`;
# the play figures come also at 2x and 4x, on screens the game picks those for.
set -euo pipefail
cd "$(dirname "$0")"
root=$PWD
build=$root/build-bench
results=$root/build/bench/results.txt
source tools/install-deps.sh
mkdir -p "$root/build/logs"
install_missing "$root/build/logs/packages.log" build test bench

# The build a player runs: ./play.sh's RelWithDebInfo (-O2 -g) with the flags
# the Debian package is built with (dpkg-buildflags, its hardening), not a
# faster build of the benchmarks' own.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
package_flags() { dpkg-buildflags --get CPPFLAGS | tr '\n' ' '; dpkg-buildflags --get "$1"; }
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDRIFTLANTERN_BENCH=ON \
    -DCMAKE_C_FLAGS="$(package_flags CFLAGS)" -DCMAKE_CXX_FLAGS="$(package_flags CXXFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build "$build" -j"$(nproc)" --target bench_run >/dev/null

mkdir -p "$(dirname "$results")"
# No window manager, as on the machines the game is tested on; the screen is
# larger than the game's windows, so they are centred rather than maximised,
# and the game plays at 1x.
tests/support/on_xvfb.sh 800x600x24 "$build/bench/bench_run" "$build" "$results" "$@"

# The key, the click and the longest wait again at the sizes the game picks by
# itself on a 1920 x 1080 screen (2x) and the key and the click on a 3840 x
# 2160 one (4x), with the same options.
options=() names=()
while [ $# -gt 0 ]; do
    case "$1" in
    --runs | --walks | --env) options+=("$1" "$2"); shift 2 ;;
    *) names+=("$1"); shift ;;
    esac
done
wanted() { [ ${#names[@]} -eq 0 ] || printf '%s\n' "${names[@]}" | grep -qx "$1"; }
at_scale() { # SCREEN LABEL BENCHMARK...
    local screen=$1 label=$2
    shift 2
    tests/support/on_xvfb.sh "${screen}x24" "$build/bench/bench_run" "$build" "$results" \
        "${options[@]}" --append --scale-label "$label" "$@"
}
scaled=()
if wanted play; then scaled+=(play); fi
if wanted playthrough; then scaled+=(playthrough); fi
if [ ${#scaled[@]} -gt 0 ]; then at_scale 1920x1080 2x "${scaled[@]}"; fi
if wanted play; then at_scale 3840x2160 4x play; fi
