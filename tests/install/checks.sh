# shellcheck shell=bash
# SPDX-License-Identifier: MIT
# Checks of an installed copy of the game, shared by the install and the
# package tests. The caller sets ICON_IN_BUILD, the icon file's path inside a
# build tree.

set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../support/image_compare.sh"

APP_ID=net.skerrymoor.Driftlantern
ICON_SIZES=(16 24 32 48 64 128 256)

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# The value of the first node the XPath names in an AppStream file.
metainfo_value() { xmllint --xpath "string($2)" "$1"; }

# check_icons PREFIX ICO: a PNG of the theme at every size. The window icon's
# own size is the ICO's picture pixel for pixel; every size is drawn for
# itself, never another size enlarged or reduced: scaled to it by the area
# each pixel covers (ImageMagick's -scale, as such copies are made), no other
# size comes within a mean difference of 0.6 % of it. A scaled copy comes
# within a level of rounding (0.4 %); the sizes as drawn differ by 1.2 % and
# more, in the brushing of the metal if nowhere else.
check_icons() {
    local prefix=$1 ico=$2 size other got difference scaled
    scaled=$(mktemp --suffix=.png)
    icon_png() { echo "$prefix/share/icons/hicolor/${1}x$1/apps/$APP_ID.png"; }
    for size in "${ICON_SIZES[@]}"; do
        got=$(identify -format '%m %wx%h' "$(icon_png "$size")") || fail "unreadable $(icon_png "$size")"
        [ "$got" = "PNG ${size}x$size" ] || fail "$(icon_png "$size") is '$got'"
    done
    difference=$(differing_pixels_between "$ico" "$(icon_png 32)") ||
        fail "$(icon_png 32) cannot be compared with the icon"
    [ "$difference" -eq 0 ] || fail "$(icon_png 32) differs from the icon in $difference pixels"
    for size in "${ICON_SIZES[@]}"; do
        for other in "${ICON_SIZES[@]}"; do
            ((other != size)) || continue
            convert "$(icon_png "$other")" -scale "${size}x$size" "$scaled"
            difference=$(mean_difference_between "$scaled" "$(icon_png "$size")") ||
                fail "the ${size} px icon cannot be compared with the ${other} px one"
            awk -v d="$difference" 'BEGIN { exit !(d > 0.006) }' ||
                fail "the ${size} px icon is the ${other} px one scaled (mean difference $difference)"
        done
    done
    rm -f "$scaled"
}

# check_modes LISTING: a file of "MODE PATH" lines (as ls -l writes modes) of
# an installed tree: every folder 0755, every file 0644, the program 0755,
# whatever the umask it was built and installed under.
check_modes() {
    local wrong
    wrong=$(awk '{ path = $2; sub(/^\.?\//, "", path); sub(/\/$/, "", path) }
        path == "" { next }
        $1 ~ /^d/ { if ($1 != "drwxr-xr-x") print; next }
        path ~ /(^|\/)games\/driftlantern$/ { if ($1 != "-rwxr-xr-x") print; next }
        $1 != "-rw-r--r--" { print }' "$1")
    [ -z "$wrong" ] || fail "installed with the wrong modes: $wrong"
}

# check_installed PREFIX BUILD: what PREFIX holds against what BUILD made.
check_installed() {
    local prefix=$1 build=$2
    local program=$prefix/games/driftlantern data=$prefix/share/games/driftlantern
    local desktop=$prefix/share/applications/$APP_ID.desktop
    local metainfo=$prefix/share/metainfo/$APP_ID.metainfo.xml
    local manual=$prefix/share/man/man6/driftlantern.6.gz

    [[ -f $program && -x $program ]] || fail "no executable games/driftlantern"
    cmp -s "$data/mainmenu.mid" "$build/mainmenu.mid" ||
        fail "share/games/driftlantern/mainmenu.mid is missing or not the build's"
    [ "$(ls "$data")" = mainmenu.mid ] || fail "share/games/driftlantern holds more than the music: $(ls "$data")"
    check_icons "$prefix" "$build/$ICON_IN_BUILD"

    desktop-file-validate "$desktop" || fail "desktop-file-validate rejects $desktop"
    local line
    for line in 'Name=Skerrymoor: Driftlantern' 'Exec=driftlantern' "Icon=$APP_ID" \
        'Categories=Game;AdventureGame;' 'Actions=keyboard;' '[Desktop Action keyboard]' \
        'Exec=driftlantern --keyboard'; do
        grep -qxF "$line" "$desktop" || fail "the desktop entry lacks '$line'"
    done
    grep -q '^Comment=.' "$desktop" || fail "the desktop entry has no Comment"

    # The manual page, and every option the program offers in it.
    gzip -t "$manual" || fail "no compressed manual page $manual"
    zgrep -q '^\.TH DRIFTLANTERN 6 ' "$manual" || fail "$manual is no section-6 page"
    local option
    for option in $("$program" --help | grep -oE -- '--[a-z-]+' | sort -u); do
        zgrep -qF -- "${option//-/\\-}" "$manual" || fail "the manual page lacks $option"
    done
    [ -s "$prefix/share/doc/driftlantern/copyright" ] || fail "no copyright file"
    gzip -t "$prefix/share/doc/driftlantern/changelog.gz" || fail "no compressed changelog"

    appstreamcli validate --no-net "$metainfo" || fail "appstreamcli rejects $metainfo"
    local expected got
    while IFS='|' read -r xpath expected; do
        got=$(metainfo_value "$metainfo" "$xpath")
        [ "$got" = "$expected" ] || fail "metainfo $xpath: expected '$expected', got '$got'"
    done <<TABLE
/component/@type|desktop-application
/component/id|$APP_ID
/component/launchable[@type='desktop-id']|$APP_ID.desktop
/component/icon[@type='stock']|$APP_ID
/component/name|Skerrymoor: Driftlantern
/component/project_license|MIT AND CC-BY-4.0
/component/metadata_license|CC0-1.0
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

# check_software_centre ROOT WORK: what a software centre's catalogue makes
# of the tree: the game, with its icon found at 64 px and up.
check_software_centre() {
    local root=$1 work=$2 catalogue size
    rm -rf "$work"
    appstreamcli compose --no-net --origin=driftlantern --result-root="$work/out" \
        --hints-dir="$work/hints" "$root" >"$work.log" 2>&1 ||
        fail "appstreamcli compose fails: $(cat "$work.log")"
    catalogue=$(zcat "$work"/out/usr/share/swcatalog/xml/driftlantern.xml.gz) ||
        fail "compose wrote no catalogue: $(cat "$work.log")"
    local cached
    for size in 64 128; do
        cached=$(cached_icon_files "$catalogue" "$size")
        [[ $cached == "$APP_ID.png" || $cached == "$APP_ID.jxl" ]] ||
            fail "the catalogue has no $size px icon: $catalogue"
    done
    # Hints below warning (the id's capitals are pedantic) do not keep a
    # game out of a catalogue; errors and warnings do.
    awk '/^- Unit:/ { units = 1 } units' "$work/hints/driftlantern.hints.yaml" >"$work/unit-hints"
    local tag
    while read -r tag; do
        grep -A1 -xF -- "- Tag: $tag" "$work/hints/driftlantern.hints.yaml" |
            grep -qE 'Severity: (error|warning)' && fail "compose says $tag: $(cat "$work/unit-hints")"
    done < <(grep -oE 'tag: [a-z0-9-]+' "$work/unit-hints" | cut -d' ' -f2)
    return 0
}
