#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the tests that drive the real program (end-to-end, drag, fault,
# install, storm, window-manager and X error tests) N times in a row from an
# existing build, by default beside a full rebuild of the tree in build-busy/ that keeps the
# machine loaded, and prints a tally per test.
#   tools/repeat-window-tests.sh N [BUILD_DIR]      (BUILD_DIR: build)
#   QUIET=1 tools/repeat-window-tests.sh N          no rebuild beside
#   JOBS=10 tools/repeat-window-tests.sh N          tests at once (default 4)
# Fails when any run of any test failed; each failure's output stays in
# BUILD_DIR/repeat/RUN-TEST.log.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:?usage: tools/repeat-window-tests.sh N [BUILD_DIR]}
build=${2:-build}
selection='^(e2e_|drag_|faults_|install_|package_|storm_|Storm/|wm_|x11_errors)'
log_dir=$build/repeat
rm -rf "$log_dir"
mkdir -p "$log_dir"

# The load: the whole tree built from scratch, over and over, on half the cores.
busy_pid=
if [ "${QUIET:-0}" != 1 ]; then
    # In a process group of its own, so that it ends whole with the script.
    # shellcheck disable=SC2016 # a script for the shell it starts
    setsid bash -c 'while true; do
            rm -rf build-busy
            cmake -S . -B build-busy >/dev/null && cmake --build build-busy -j"$(($(nproc) / 2))" >/dev/null 2>&1
        done' &
    busy_pid=$!
    trap 'kill -- -"$busy_pid" 2>/dev/null; wait 2>/dev/null; rm -rf build-busy' EXIT
fi

declare -A passed failed
for run in $(seq "$runs"); do
    result=$log_dir/run-$run.txt
    ctest --test-dir "$build" -R "$selection" -j"${JOBS:-4}" --timeout 600 --output-on-failure >"$result" 2>&1 || true
    while read -r name verdict; do
        if [ "$verdict" = Passed ]; then
            passed[$name]=$((${passed[$name]:-0} + 1))
        else
            failed[$name]=$((${failed[$name]:-0} + 1))
            cp "$result" "$log_dir/$run-${name//\//_}.log"
        fi
    done < <(sed -nE 's/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: ([^ ]+) \.+ *(\*\*\*)?([A-Za-z]+).*/\1 \3/p' "$result")
    echo "run $run of $runs: $(grep -E 'tests passed' "$result" || echo 'no result')"
done

status=0
echo "== tally over $runs runs"
for name in $(printf '%s\n' "${!passed[@]}" "${!failed[@]}" | sort -u); do
    printf '%-60s %3d of %d\n' "$name" "${passed[$name]:-0}" "$runs"
    [ "${failed[$name]:-0}" -eq 0 ] || status=1
done
exit $status
