#!/usr/bin/env bash
# Builds the Debian package as the README says, in a fresh tree, checks its
# control data, its file list and (when installed) what lintian says, and
# unpacks it into WORK/root.
#   package.sh SOURCE_DIR WORK
source "$(dirname "$0")/checks.sh"
SOURCE=$1 WORK=$2
build=$WORK/build root=$WORK/root

rm -rf "$WORK"
mkdir -p "$WORK"
"$SOURCE/tools/build-deb.sh" "$build" >"$WORK/build-deb.log" 2>&1 || {
    cat "$WORK/build-deb.log" >&2
    fail "tools/build-deb.sh failed"
}
# Only what the package installs was built: no test, no benchmark.
built_tests=$(find "$build" -name '*test*' -type f -executable)
[ -z "$built_tests" ] || fail "building the package built tests: $built_tests"

debs=("$build"/driftlantern_0.01_*.deb)
[[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || fail "cpack made no driftlantern_0.01_*.deb"
deb=${debs[0]}
dpkg-deb -I "$deb" >"$WORK/control.txt"

while IFS='|' read -r field expected; do
    got=$(dpkg-deb -f "$deb" "$field")
    [ "$got" = "$expected" ] || fail "control field $field: expected '$expected', got '$got'"
done <<'TABLE'
Package|driftlantern
Version|0.01
Section|games
Architecture|amd64
TABLE
[ -n "$(dpkg-deb -f "$deb" Maintainer)" ] || fail "no Maintainer"
[ -n "$(dpkg-deb -f "$deb" Description)" ] || fail "no Description"

# Each dependency without its version, one a line; alternatives stay together.
dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed -E 's/ *\([^)]*\)//g; s/^ +//; s/ +$//' \
    >"$WORK/depends.txt"
for dependency in libsdl2-2.0-0 libfreetype6 libfluidsynth3 libasound2 \
    libjpeg62-turbo libgif7 libfontconfig1 'timgm6mb-soundfont | fluid-soundfont-gm' \
    fonts-liberation2; do
    grep -qxF "$dependency" "$WORK/depends.txt" ||
        fail "Depends lacks '$dependency': $(dpkg-deb -f "$deb" Depends)"
done

# Exactly the game's files, all under /usr.
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sort >"$WORK/files.txt"
diff -u - "$WORK/files.txt" <<'FILES' || fail "the package's files differ from the expected list"
./usr/games/driftlantern
./usr/share/applications/net.skerrymoor.Driftlantern.desktop
./usr/share/doc/driftlantern/changelog.gz
./usr/share/doc/driftlantern/copyright
./usr/share/games/driftlantern/driftlantern.ico
./usr/share/games/driftlantern/mainmenu.mid
./usr/share/icons/hicolor/128x128/apps/net.skerrymoor.Driftlantern.png
./usr/share/icons/hicolor/16x16/apps/net.skerrymoor.Driftlantern.png
./usr/share/icons/hicolor/24x24/apps/net.skerrymoor.Driftlantern.png
./usr/share/icons/hicolor/256x256/apps/net.skerrymoor.Driftlantern.png
./usr/share/icons/hicolor/32x32/apps/net.skerrymoor.Driftlantern.png
./usr/share/icons/hicolor/48x48/apps/net.skerrymoor.Driftlantern.png
./usr/share/icons/hicolor/64x64/apps/net.skerrymoor.Driftlantern.png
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

# What a Debian maintainer's first look finds: no error and no warning.
if command -v lintian >/dev/null; then
    lintian --fail-on error,warning "$deb" >"$WORK/lintian.txt" 2>&1 ||
        fail "lintian: $(cat "$WORK/lintian.txt")"
else
    echo "lintian is not installed: the package is not linted"
fi

check_installed "$root/usr" "$build"
appstreamcli validate-tree --no-net "$root" || fail "appstreamcli rejects the unpacked package"
check_software_centre "$root" "$WORK/compose"
echo PASS
