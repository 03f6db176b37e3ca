#!/usr/bin/env bash
# Start-up without what the game needs: one clear line, exit status 1.
set -uo pipefail
GAME=$1 WORK=$2
mkdir -p "$WORK"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" # as in lib.sh
fail() { echo "FAIL: $*" >&2; exit 1; }

env -u DISPLAY -u WAYLAND_DISPLAY "$GAME" >"$WORK/out" 2>"$WORK/err"
status=$?
[ "$status" -eq 1 ] || fail "no display: exit status $status"
grep -q '^driftlantern: cannot open a window: ' "$WORK/err" || fail "no display: $(cat "$WORK/err")"

# A font configuration that knows no fonts at all.
cat >"$WORK/fonts.conf" <<'CONF'
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig><cachedir>FONT_CACHE</cachedir></fontconfig>
CONF
sed -i "s|FONT_CACHE|$WORK/font-cache|" "$WORK/fonts.conf"
FONTCONFIG_FILE="$WORK/fonts.conf" SDL_AUDIODRIVER=dummy "$GAME" >"$WORK/out" 2>"$WORK/err"
status=$?
[ "$status" -eq 1 ] || fail "no fonts: exit status $status"
grep -q '^driftlantern: cannot find the font Arial' "$WORK/err" || fail "no fonts: $(cat "$WORK/err")"
echo PASS
