#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every source file of the tree says its licence in an SPDX line, so a file
# copied out of the tree alone still carries it (LICENSE holds the texts).
#   licence_lines.sh SOURCE_DIR BUILD_DIR
# Build trees (this one, wherever it lies, and the scripts' build*/ folders)
# hold generated files and are left out.
set -euo pipefail
cd "$1"
build=$(realpath "$2")
missing=$(find . \( -path ./.git -o -path './build*' -o -path ./debian/.debhelper \
    -o \( -type d -exec test "{}" -ef "$build" \; \) \) -prune -o \
    -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.c' -o -name '*.sh' -o -name '*.cmake' \
    -o -name CMakeLists.txt -o -name '*.score' -o -path './art/*.txt' \) \
    -print | sort | while read -r file; do
    grep -q 'SPDX-License-Identifier: ' "$file" || echo "$file"
done)
if [ -n "$missing" ]; then
    echo "no SPDX-License-Identifier line in: $(echo "$missing" | tr '\n' ' ')" >&2
    exit 1
fi
