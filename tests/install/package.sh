#!/usr/bin/env bash
# Builds the Debian package from a fresh tree configured for /usr, checks its
# control data and file list, and unpacks it into WORK/root.
#   package.sh SOURCE_DIR WORK
source "$(dirname "$0")/checks.sh"
SOURCE=$1 WORK=$2
build=$WORK/build root=$WORK/root

# Runs a step with its output in WORK/<name>.log, shown only when it fails.
step() {
    local name=$1
    shift
    "$@" >"$WORK/$name.log" 2>&1 || {
        cat "$WORK/$name.log" >&2
        fail "$name failed: $*"
    }
}

rm -rf "$WORK"
mkdir -p "$WORK"
# Only the program and what its installation takes are built, not the tests.
step configure cmake -S "$SOURCE" -B "$build" -DCMAKE_INSTALL_PREFIX=/usr \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON
step build cmake --build "$build" --target driftlantern -j"$(nproc)"
step cpack cpack -G DEB --config "$build/CPackConfig.cmake" -B "$build"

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
for dependency in libsdl2-2.0-0 libsdl2-ttf-2.0-0 libfluidsynth3 libasound2 \
    libjpeg62-turbo libgif7 libfontconfig1 'timgm6mb-soundfont | fluid-soundfont-gm' \
    fonts-liberation2; do
    grep -qxF "$dependency" "$WORK/depends.txt" ||
        fail "Depends lacks '$dependency': $(dpkg-deb -f "$deb" Depends)"
done

# Exactly the game's files, all under /usr.
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sort >"$WORK/files.txt"
diff -u - "$WORK/files.txt" <<'FILES' || fail "the package's files differ from the expected list"
./usr/bin/driftlantern
./usr/share/applications/net.skerrymoor.Driftlantern.desktop
./usr/share/driftlantern/driftlantern.ico
./usr/share/driftlantern/mainmenu.mid
./usr/share/icons/hicolor/32x32/apps/driftlantern.png
./usr/share/metainfo/net.skerrymoor.Driftlantern.metainfo.xml
FILES

dpkg-deb -x "$deb" "$root"
check_installed "$root/usr" "$build"
appstreamcli validate-tree --no-net "$root" || fail "appstreamcli rejects the unpacked package"
echo PASS
