#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Start-up without what the game needs: one clear line, exit status 1.
GAME=$1 WORK=$2
source "$(dirname "$0")/../support/real_window.sh"
mkdir -p "$WORK"

# Without a display the game's own line is all a player reads, also where
# a library would add one of its own (libwayland, missing its runtime folder).
dead=90
while [ -e "/tmp/.X11-unix/X$dead" ]; do dead=$((dead + 1)); done
while IFS='|' read -r case environment line; do
    read -r -a settings <<<"$environment"
    status=0
    env -u DISPLAY -u WAYLAND_DISPLAY "${settings[@]}" "$GAME" >"$WORK/out" 2>"$WORK/err" || status=$?
    [ "$status" -eq 1 ] || fail "$case: exit status $status"
    [ "$(cat "$WORK/err")" = "driftlantern: cannot open a window: $line" ] ||
        fail "$case: said '$(cat "$WORK/err")'"
done <<TABLE
no display|XDG_RUNTIME_DIR=$WORK|no display (is DISPLAY or WAYLAND_DISPLAY set?)
no display nor runtime folder|-u XDG_RUNTIME_DIR|no display (is DISPLAY or WAYLAND_DISPLAY set?)
a display not running|DISPLAY=:$dead XDG_RUNTIME_DIR=$WORK|cannot reach the X display :$dead
a display not running, no runtime folder|-u XDG_RUNTIME_DIR DISPLAY=:$dead|cannot reach the X display :$dead
a Wayland display not running|WAYLAND_DISPLAY=wayland-$dead XDG_RUNTIME_DIR=$WORK|cannot reach the Wayland display wayland-$dead
TABLE

# A font configuration that knows no fonts at all.
cat >"$WORK/fonts.conf" <<'CONF'
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig><cachedir>FONT_CACHE</cachedir></fontconfig>
CONF
sed -i "s|FONT_CACHE|$WORK/font-cache|" "$WORK/fonts.conf"
status=0
FONTCONFIG_FILE="$WORK/fonts.conf" SDL_AUDIODRIVER=dummy "$GAME" >"$WORK/out" 2>"$WORK/err" || status=$?
[ "$status" -eq 1 ] || fail "no fonts: exit status $status"
grep -q '^driftlantern: cannot find the font Arial' "$WORK/err" || fail "no fonts: $(cat "$WORK/err")"
echo PASS
