# shellcheck shell=bash
# SPDX-License-Identifier: MIT
# Runs the steps of play.sh, test.sh and tools/build-deb.sh quietly: a line a
# stage (on a terminal with the build's percentage as it goes), the stage's
# whole output in a log file, and that log shown when the stage fails.
#   stage LOG "What the stage does" COMMAND...

stage() {
    local - log=$1 title=$2
    set -o pipefail
    shift 2
    mkdir -p "$(dirname "$log")"
    : >"$log"
    if [ -t 1 ]; then printf '%s...' "$title"; else echo "$title..."; fi
    if "$@" 2>&1 | _stage_record "$log" "$title"; then
        if [ -t 1 ]; then printf '\r\033[K%s: done\n' "$title"; fi
        return 0
    fi
    if [ -t 1 ]; then printf '\r\033[K%s: failed\n' "$title"; fi
    # The build's progress lines say nothing about what went wrong.
    echo "--- the output of '$*' (also in $log):" >&2
    grep -v '^\[ *[0-9]*%\]' "$log" >&2 || true
    echo "--- $title failed" >&2
    return 1
}

# Copies every line into LOG; on a terminal, shows the build's percentage.
_stage_record() {
    local log=$1 title=$2 line
    while IFS= read -r line; do
        printf '%s\n' "$line" >>"$log"
        if [ -t 1 ] && [[ $line =~ ^\[\ *([0-9]+)%\] ]]; then
            printf '\r\033[K%s: %s%%' "$title" "${BASH_REMATCH[1]}"
        fi
    done
}
