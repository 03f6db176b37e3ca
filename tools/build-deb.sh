#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian source and binary packages from debian/ with
# dpkg-buildpackage, in a copy of the tree of its own. The same tree gives
# the same packages byte for byte, from any folder, at any time, under any
# umask: the time stamps are the last commit's (SOURCE_DATE_EPOCH, when not
# set already) and every copied file is readable by all and writable by its
# owner alone.
#   tools/build-deb.sh [BUILD_DIR]    makes BUILD_DIR/driftlantern_0.01-1_<arch>.deb,
#                                     its .dsc and .changes (BUILD_DIR defaults to build-deb/)
# DEB_BUILD_OPTIONS and DEB_BUILD_PROFILES go to dpkg-buildpackage as ever
# (nocheck leaves out the build-time tests).
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$source_dir/build-deb}")
source "$source_dir/tools/install-deps.sh"
logs=$build/logs
install_missing "$logs/packages.log" package

name=$(dpkg-parsechangelog -l "$source_dir/debian/changelog" -S Source)
version=$(dpkg-parsechangelog -l "$source_dir/debian/changelog" -S Version)
upstream_version=${version%-*}
if [ -z "${SOURCE_DATE_EPOCH:-}" ] && git -C "$source_dir" rev-parse --git-dir >/dev/null 2>&1; then
    SOURCE_DATE_EPOCH=$(git -C "$source_dir" log -1 --format=%ct)
    export SOURCE_DATE_EPOCH
fi
case " ${DEB_BUILD_OPTIONS:-} " in
*" parallel="*) ;;
*)
    DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:+$DEB_BUILD_OPTIONS }parallel=$(nproc)"
    export DEB_BUILD_OPTIONS
    ;;
esac

# The tree as committed or being edited, without builds or the repository.
tree=$build/$name-$upstream_version
rm -rf "$build/$name"[-_]*
mkdir -p "$tree"
tar -C "$source_dir" --exclude='./build*' --exclude=./.git --exclude=./.cache \
    --exclude=./compile_commands.json -cf - . | tar -C "$tree" --no-same-permissions -xf -
chmod -R u+rwX,go=rX,go-w "$tree"
# The upstream release the Debian revision applies to: everything but debian/.
tar -C "$build" --sort=name --format=gnu --owner=0 --group=0 --numeric-owner \
    --mtime="@${SOURCE_DATE_EPOCH:-$(dpkg-parsechangelog -l "$tree/debian/changelog" -S Timestamp)}" \
    --exclude="$name-$upstream_version/debian" -cf - "$name-$upstream_version" |
    xz -T1 -6 >"$build/${name}_$upstream_version.orig.tar.xz"

# shellcheck disable=SC2016 # a script for the shell it starts
stage "$logs/dpkg-buildpackage.log" "Building the Debian packages" \
    bash -c 'cd "$1" && dpkg-buildpackage -us -uc' dpkg-buildpackage "$tree"
ls "$build/${name}_${version}"_*.deb
