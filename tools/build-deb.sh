#!/usr/bin/env bash
# Builds the Debian package in a tree of its own, configured for /usr with
# Debian's hardening flags and without the tests, so that only what the
# package installs (and the tools that make it) is built.
#   tools/build-deb.sh [BUILD_DIR]    makes BUILD_DIR/driftlantern_0.01_<arch>.deb
#                                     (BUILD_DIR defaults to build-deb/)
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$source_dir/build-deb}")
source "$source_dir/tools/install-deps.sh"
logs=$build/logs
install_missing "$logs/packages.log" build package

# The distribution's flags: checked string functions, stack protection,
# read-only relocations bound at start-up. CMake reads no CPPFLAGS.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
eval "$(dpkg-buildflags --export=sh)"
export CFLAGS="$CFLAGS $CPPFLAGS" CXXFLAGS="$CXXFLAGS $CPPFLAGS"

stage "$logs/configure.log" "Configuring the package's tree" \
    cmake -S "$source_dir" -B "$build" -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_BUILD_TYPE=None \
    -DDRIFTLANTERN_TESTS=OFF
stage "$logs/build.log" "Building what the package installs" cmake --build "$build" -j"$(nproc)"
rm -f "$build"/driftlantern_*.deb
stage "$logs/cpack.log" "Making the package" cpack -G DEB --config "$build/CPackConfig.cmake" -B "$build"
ls "$build"/driftlantern_*.deb
