#!/bin/bash
# SPDX-License-Identifier: MIT
# Usage: fuzz/run.sh SECONDS
# Configures a clang fuzzing build in build-fuzz, builds every fuzzer, seeds
# each one's corpus from the game's generated files and runs it for SECONDS.
# Fails if any fuzzer finds a crash, a leak or a timeout; the input that did
# it is left in build-fuzz/fuzz/artifacts.
set -euo pipefail

seconds=${1:?usage: fuzz/run.sh SECONDS}
repo=$(cd "$(dirname "$0")/.." && pwd)
build="$repo/build-fuzz"

CC=clang CXX=clang++ cmake -S "$repo" -B "$build" -G Ninja -DDRIFTLANTERN_FUZZ=ON \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
manifest="$build/fuzz/fuzzers.txt"
mapfile -t fuzzers < <(cut -d' ' -f1 "$manifest")
cmake --build "$build" --target "${fuzzers[@]}"
# The seeds are the files the build generates: the pictures, the stored
# music object and the menu's tune. (The rest of the tree is not built here: it would link the
# fuzzers' instrumented libraries without the fuzzing runtime.)
if ! cmake --build "$build" --target dl_asset_files menu_object_data midi_seed_song >"$build/fuzz/seed-build.log" 2>&1; then
    echo "warning: parts of the tree did not build (see $build/fuzz/seed-build.log);" \
        "fuzzing from the seeds that exist" >&2
fi

failed=()
while read -r -a fields; do
    name=${fields[0]}
    seed_dir=${fields[1]}
    corpus="$build/fuzz/corpus/$name"
    artifacts="$build/fuzz/artifacts"
    mkdir -p "$corpus" "$artifacts"
    seeds=0
    for pattern in "${fields[@]:2}"; do
        while IFS= read -r -d '' seed; do
            cp "$seed" "$corpus/"
            seeds=$((seeds + 1))
        done < <(find "$seed_dir" -type f -name "$pattern" -print0 2>/dev/null)
    done
    echo "== $name: $seeds seed files, $seconds s"
    if ! "$build/fuzz/$name" -max_total_time="$seconds" -timeout=25 -print_final_stats=1 \
        -artifact_prefix="$artifacts/$name-" "$corpus" </dev/null >"$build/fuzz/$name.log" 2>&1; then
        echo "!! $name failed; see $build/fuzz/$name.log" >&2
        failed+=("$name")
    fi
    grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb)' "$build/fuzz/$name.log" || true
done <"$manifest"

if ((${#failed[@]} > 0)); then
    echo "fuzzers that failed: ${failed[*]}" >&2
    exit 1
fi
echo "all fuzzers ran $seconds s without a finding"
