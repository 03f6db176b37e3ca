# shellcheck shell=bash
# SPDX-License-Identifier: MIT
# A virtual X server of a test's own, and the steps that end a test: the part
# of the real-window library (real_window.sh) that on_xvfb.sh, the runner of
# every real-window test and benchmark, needs beside nothing else.

# at_exit COMMAND: run when the test ends, however it ends, the last one
# asked for first (a window manager stops before the server it runs on).
exit_steps=()
at_exit() {
    exit_steps=("$1" "${exit_steps[@]}")
    trap run_exit_steps EXIT
}
run_exit_steps() {
    local step
    for step in "${exit_steps[@]}"; do
        eval "$step" || true
    done
}

# start_x_server WIDTHxHEIGHTxDEPTH: a virtual X server, stopped when the
# test ends; DISPLAY names it, XVFB_PID is its process (for the tests that
# stop the server under the game). The server picks a free display number
# itself and tells it back (-displayfd), so any number of these can start at
# once without racing for a number. XVFB_EXTRA_ARGS go to the server too;
# XVFB_LAUNCHER, when set, is the command that starts it (and execs it, so
# that XVFB_PID stays the server's).
start_x_server() {
    local displayfd number
    displayfd=$(mktemp)
    # shellcheck disable=SC2086 # the launcher and the extra arguments are words of their own
    ${XVFB_LAUNCHER:-} Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp -noreset ${XVFB_EXTRA_ARGS:-} \
        3>"$displayfd" >/dev/null 2>&1 &
    export XVFB_PID=$!
    at_exit "kill $XVFB_PID 2>/dev/null; wait $XVFB_PID 2>/dev/null; rm -f '$displayfd'"
    for _ in $(seq 200); do
        [ -s "$displayfd" ] && break
        kill -0 "$XVFB_PID" 2>/dev/null || { echo "Xvfb did not start" >&2; exit 1; }
        sleep 0.05
    done
    number=$(tr -dc 0-9 <"$displayfd")
    [ -n "$number" ] || { echo "Xvfb gave no display number" >&2; exit 1; }
    export DISPLAY=":$number"
    unset XAUTHORITY WAYLAND_DISPLAY
}
