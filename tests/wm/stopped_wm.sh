#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A window manager that stops answering (kill -STOP) while the game shows a
# window: the game does not hang on it, and SIGTERM still ends it cleanly.
GAME=$1 SHOTS=$2
source "$(dirname "$0")/../support/real_window.sh"
start_window_manager openbox


start_game
splash=$(first_game_window)
wait_for "the splash does not have the keys" has_focus "$splash"
press_keys space
menu=$(window_named "Test of the Skerry3D Game Engine")
wait_for "the menu does not have the keys" has_focus "$menu"
kill -STOP "$wm_pid"
# Keys, as a stopped window manager holds on to every click it has grabbed.
press_keys Tab Return # Begin a New Game: the room asks to be shown
wait_for "no room was made" window_exists "DLN Demo"
kill -TERM "$game_pid"
expect_clean_end
echo PASS
