#!/usr/bin/env bash
# Installs what is missing, builds the demo and starts it.
set -euo pipefail
cd "$(dirname "$0")"
source tools/install-deps.sh
install_missing build
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target driftlantern -j"$(nproc)"
exec build/driftlantern
