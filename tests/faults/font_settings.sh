#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The user's font settings, which fontconfig reads at start-up, are a FIFO or
# a device: the game starts at once all the same, with the system's fonts,
# says nothing and plays its menu.
GAME_BUILT=$1 BASE=$2
SHOTS=$BASE
source "$(dirname "$0")/../support/real_window.sh"
start_window_manager openbox
GAME=$GAME_BUILT
# Fontconfig looks under XDG_CONFIG_HOME where that is set, else in ~/.config.
unset XDG_CONFIG_HOME

# case|what stands where, under the case's home folder
while IFS='|' read -r case make; do
    SHOTS=$BASE/$case
    home=$SHOTS/home
    rm -rf "$SHOTS"
    mkdir -p "$home/.config/fontconfig"
    (cd "$home" && eval "$make")
    HOME=$home start_game
    open_menu >/dev/null
    [ -z "$(said)" ] || fail "$case: $(said)"
    kill -TERM "$game_pid"
    expect_exit_status 0
    echo "$case: the menu showed"
done <<'TABLE'
fonts.conf a FIFO|mkfifo .config/fontconfig/fonts.conf
a FIFO in conf.d|mkdir .config/fontconfig/conf.d && mkfifo .config/fontconfig/conf.d/10-mine.conf
.fonts.conf endless|ln -s /dev/zero .fonts.conf
TABLE
echo PASS
