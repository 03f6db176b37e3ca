#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, builds the demo and starts it; arguments go to the
# game (`./play.sh --no-sound`). The full output of each step is in build/logs/.
set -euo pipefail
cd "$(dirname "$0")"
source tools/install-deps.sh
logs=build/logs
install_missing "$logs/packages.log" build
stage "$logs/configure.log" "Configuring" cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
stage "$logs/build.log" "Building the game" cmake --build build --target driftlantern -j"$(nproc)"
exec build/driftlantern "$@"
