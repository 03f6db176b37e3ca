#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian packages twice as the README says, from two folders at two
# times under two umasks, and checks that both give the same bytes; then
# what lintian says of the source and the binary package, the package's
# control data, its files and their modes, and unpacks it into WORK/root.
#   package.sh SOURCE_DIR WORK
source "$(dirname "$0")/checks.sh"
SOURCE=$1 WORK=$2
root=$WORK/root

rm -rf "$WORK"
mkdir -p "$WORK"
# The build-time tests are the suite's own, run beside this one.
export DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:+$DEB_BUILD_OPTIONS }nocheck" DEB_BUILD_PROFILES=nocheck
build_packages() { # build_packages UMASK BUILD_DIR
    (umask "$1" && "$SOURCE/tools/build-deb.sh" "$2") >"$2.log" 2>&1 || {
        cat "$2.log" >&2
        fail "tools/build-deb.sh failed under umask $1"
    }
}
build_packages 0002 "$WORK/first"
sleep 1 # a second apart: no time of the build may reach the package
build_packages 0077 "$WORK/again"
build=$WORK/first

debs=("$build"/driftlantern_0.01-1_*.deb)
[[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || fail "dpkg-buildpackage made no driftlantern_0.01-1_*.deb"
deb=${debs[0]}
for made in "$deb" "$build"/driftlantern_0.01-1.dsc "$build"/driftlantern_0.01-1.debian.tar.xz \
    "$build"/driftlantern_0.01.orig.tar.xz; do
    cmp "$made" "$WORK/again/${made##*/}" ||
        fail "${made##*/} differs between two builds: the build is not reproducible"
done
# The upstream tarball carries the licences, as every copy must.
tar -xOJf "$build"/driftlantern_0.01.orig.tar.xz driftlantern-0.01/LICENSE | cmp -s - "$SOURCE/LICENSE" ||
    fail "the upstream tarball holds no LICENSE, or another one"
# Only what the package installs was built: no test, no benchmark.
built_tests=$(find "$build"/driftlantern-0.01/obj-* -name '*test*' -type f -executable)
[ -z "$built_tests" ] || fail "building the package built tests: $built_tests"

# What a Debian maintainer's first look finds: no error and no warning, in
# the source package or the binary one.
if command -v lintian >/dev/null; then
    lintian --fail-on error,warning "$build"/driftlantern_0.01-1_*.changes >"$WORK/lintian.txt" 2>&1 ||
        fail "lintian: $(cat "$WORK/lintian.txt")"
else
    echo "lintian is not installed: the packages are not linted"
fi

dpkg-deb -I "$deb" >"$WORK/control.txt"
while IFS='|' read -r field expected; do
    got=$(dpkg-deb -f "$deb" "$field")
    [ "$got" = "$expected" ] || fail "control field $field: expected '$expected', got '$got'"
done <<TABLE
Package|driftlantern
Version|0.01-1
Section|games
Architecture|$(dpkg --print-architecture)
TABLE
[ -n "$(dpkg-deb -f "$deb" Maintainer)" ] || fail "no Maintainer"
[ -n "$(dpkg-deb -f "$deb" Description)" ] || fail "no Description"

# The package that this release's shlibs files name for a library.
#   shlibs_package SONAME     (as libasound.so.2)
shlibs_package() {
    local library=${1%%.so.*} major=${1##*.so.} package
    package=$(dpkg-query -S "*/$1" 2>/dev/null | head -n1 | cut -d: -f1)
    [ -n "$package" ] || fail "no installed package holds $1"
    local depends
    depends=$(dpkg-query --control-show "$package" shlibs |
        awk -v library="$library" -v major="$major" '$1 == library && $2 == major { print $3; exit }')
    [ -n "$depends" ] || fail "the shlibs file of $package names no package for $1"
    echo "$depends"
}
# Each dependency without its version, one a line; alternatives stay together.
dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed -E 's/ *\([^)]*\)//g; s/^ +//; s/ +$//' \
    >"$WORK/depends.txt"
for soname in libSDL2-2.0.so.0 libfreetype.so.6 libfluidsynth.so.3 libasound.so.2 \
    libjpeg.so.62 libgif.so.7 libfontconfig.so.1; do
    shlibs_package "$soname"
done >"$WORK/expected-depends.txt"
echo 'timgm6mb-soundfont | fluid-soundfont-gm' >>"$WORK/expected-depends.txt"
echo fonts-liberation2 >>"$WORK/expected-depends.txt"
while read -r dependency; do
    grep -qxF "$dependency" "$WORK/depends.txt" ||
        fail "Depends lacks '$dependency': $(dpkg-deb -f "$deb" Depends)"
done <"$WORK/expected-depends.txt"
# Speech is the player's choice: its library recommended, its service suggested.
recommends=$(dpkg-deb -f "$deb" Recommends | sed -E 's/ *\([^)]*\)//g')
[ "$recommends" = "$(shlibs_package libspeechd.so.2)" ] || fail "Recommends is '$recommends'"
[ "$(dpkg-deb -f "$deb" Suggests)" = speech-dispatcher ] ||
    fail "Suggests is '$(dpkg-deb -f "$deb" Suggests)'"

# Exactly the game's files, all under /usr, with the modes a player needs.
dpkg-deb -c "$deb" | awk '{ print $1, $6 }' >"$WORK/listing.txt"
check_modes "$WORK/listing.txt"
awk '$1 !~ /^d/ { print $2 }' "$WORK/listing.txt" | sort >"$WORK/files.txt"
diff -u - "$WORK/files.txt" <<'FILES' || fail "the package's files differ from the expected list"
./usr/games/driftlantern
./usr/share/applications/net.skerrymoor.Driftlantern.desktop
./usr/share/doc/driftlantern/changelog.Debian.gz
./usr/share/doc/driftlantern/changelog.gz
./usr/share/doc/driftlantern/copyright
./usr/share/games/driftlantern/mainmenu.mid
./usr/share/icons/hicolor/128x128/apps/net.skerrymoor.Driftlantern.png
./usr/share/icons/hicolor/16x16/apps/net.skerrymoor.Driftlantern.png
./usr/share/icons/hicolor/24x24/apps/net.skerrymoor.Driftlantern.png
./usr/share/icons/hicolor/256x256/apps/net.skerrymoor.Driftlantern.png
./usr/share/icons/hicolor/32x32/apps/net.skerrymoor.Driftlantern.png
./usr/share/icons/hicolor/48x48/apps/net.skerrymoor.Driftlantern.png
./usr/share/icons/hicolor/64x64/apps/net.skerrymoor.Driftlantern.png
./usr/share/lintian/overrides/driftlantern
./usr/share/man/man6/driftlantern.6.gz
./usr/share/metainfo/net.skerrymoor.Driftlantern.metainfo.xml
FILES

# The distribution's hardening, as the program shows it: fortified calls,
# stack protection, relocations read-only and bound at start-up.
dpkg-deb -x "$deb" "$root"
program=$root/usr/games/driftlantern
readelf --dyn-syms -W "$program" >"$WORK/symbols.txt"
grep -q ' __stack_chk_fail' "$WORK/symbols.txt" || fail "the program has no stack protection"
grep -qE ' __[a-z]+_chk(@|$)' "$WORK/symbols.txt" || fail "the program calls no fortified function"
readelf -l -W "$program" | grep -q GNU_RELRO || fail "the program has no read-only relocations"
readelf -d -W "$program" | grep -qE 'BIND_NOW|FLAGS.*\bNOW\b' ||
    fail "the program's symbols are bound lazily"

check_installed "$root/usr" "$build/driftlantern-0.01/obj-$(dpkg-architecture -q DEB_HOST_GNU_TYPE)"
appstreamcli validate-tree --no-net "$root" || fail "appstreamcli rejects the unpacked package"
check_software_centre "$root" "$WORK/compose"
echo PASS
