#!/usr/bin/env bash
# Runs a command on a virtual X server of its own:
#   on_xvfb.sh WIDTHxHEIGHTxDEPTH COMMAND [ARG...]
# The server picks a free display number itself and tells it back (-displayfd),
# so any number of these can start at once without racing for a number.
set -euo pipefail
screen=$1
shift
displayfd=$(mktemp)
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset ${XVFB_EXTRA_ARGS:-} \
    3>"$displayfd" >/dev/null 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -f "$displayfd"' EXIT
for _ in $(seq 200); do
    [ -s "$displayfd" ] && break
    kill -0 "$server" 2>/dev/null || { echo "on_xvfb: Xvfb did not start" >&2; exit 1; }
    sleep 0.05
done
number=$(tr -dc 0-9 <"$displayfd")
[ -n "$number" ] || { echo "on_xvfb: Xvfb gave no display number" >&2; exit 1; }
export DISPLAY=":$number"
# For the tests that stop the server under the game.
export XVFB_PID=$server
unset XAUTHORITY WAYLAND_DISPLAY
status=0
"$@" || status=$?
exit "$status"
