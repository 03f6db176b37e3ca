# Checks of an installed copy of the game, shared by the install and the
# package tests. The caller sets ICON_IN_BUILD, the icon file's path inside a
# build tree.

set -euo pipefail

APP_ID=net.skerrymoor.Driftlantern

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# The value of the first node the XPath names in an AppStream file.
metainfo_value() { xmllint --xpath "string($2)" "$1"; }

# check_installed PREFIX BUILD: what PREFIX holds against what BUILD made.
check_installed() {
    local prefix=$1 build=$2
    local desktop=$prefix/share/applications/$APP_ID.desktop
    local metainfo=$prefix/share/metainfo/$APP_ID.metainfo.xml
    local icon_png=$prefix/share/icons/hicolor/32x32/apps/driftlantern.png
    local icon_ico=$prefix/share/driftlantern/driftlantern.ico

    [[ -f $prefix/bin/driftlantern && -x $prefix/bin/driftlantern ]] ||
        fail "no executable bin/driftlantern"
    cmp -s "$prefix/share/driftlantern/mainmenu.mid" "$build/mainmenu.mid" ||
        fail "share/driftlantern/mainmenu.mid is missing or not the build's"
    cmp -s "$icon_ico" "$build/$ICON_IN_BUILD" || fail "the installed ICO is not the build's icon"

    local size
    size=$(identify -format '%m %wx%h' "$icon_png") || fail "unreadable $icon_png"
    [ "$size" = "PNG 32x32" ] || fail "the icon PNG is '$size', expected 'PNG 32x32'"
    # ImageMagick reads the ICO on its own, so a fault of our decoder shows here.
    cmp -s <(convert "$icon_ico" -depth 8 rgba:-) <(convert "$icon_png" -depth 8 rgba:-) ||
        fail "the icon PNG does not show the ICO's pixels"

    desktop-file-validate "$desktop" || fail "desktop-file-validate rejects $desktop"
    local line
    for line in 'Name=Skerrymoor: Driftlantern' 'Exec=driftlantern' 'Icon=driftlantern' \
        'Categories=Game;AdventureGame;'; do
        grep -qxF "$line" "$desktop" || fail "the desktop entry lacks '$line'"
    done
    grep -q '^Comment=.' "$desktop" || fail "the desktop entry has no Comment"

    appstreamcli validate --no-net "$metainfo" || fail "appstreamcli rejects $metainfo"
    local expected got
    while IFS='|' read -r xpath expected; do
        got=$(metainfo_value "$metainfo" "$xpath")
        [ "$got" = "$expected" ] || fail "metainfo $xpath: expected '$expected', got '$got'"
    done <<TABLE
/component/@type|desktop-application
/component/id|$APP_ID
/component/launchable[@type='desktop-id']|$APP_ID.desktop
/component/name|Skerrymoor: Driftlantern
/component/releases/release[1]/@version|0.01
normalize-space(/component/releases/release[1]/description)|Beta Release
/component/custom/value[@key='InternalName']|Driftlantern
count(/component/content_rating[@type='oars-1.1'])|1
count(/component/screenshots/screenshot/image[substring-after(., '/screenshots/')='menu.png'])|1
count(/component/screenshots/screenshot/image[substring-after(., '/screenshots/')='room-door.png'])|1
TABLE
    [ -n "$(metainfo_value "$metainfo" /component/summary)" ] || fail "the metainfo has no summary"
    [ -n "$(metainfo_value "$metainfo" 'normalize-space(/component/description)')" ] ||
        fail "the metainfo has no description"
}
