#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The tests read ImageMagick 6 and 7 and AppStream 1.0 and 1.2 alike: what
# each prints, and real comparisons by the installed ImageMagick.
#   image_compare_test.sh WORK
set -euo pipefail
source "$(dirname "$0")/image_compare.sh"
work=$1
rm -rf "$work"
mkdir -p "$work"
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# What compare -metric MAE prints | the share read from it.
while IFS='|' read -r said share; do
    got=$(share_in "$said") || got=-
    [ "$got" = "$share" ] || fail "'$said' read as a share of $got, not $share"
done <<'TABLE'
0 (0)|0
1234.5 (0.0188373)|0.0188373
12.3 (1.9e-05)|1.9e-05
1234.5|-
TABLE

# A catalogue of each AppStream version, with its icons cached at two sizes.
catalogue() {
    cat <<XML
<?xml version="1.0" encoding="utf-8"?>
<components version="$1" origin="driftlantern">
  <component type="desktop-application">
    <id>net.skerrymoor.Driftlantern</id>
    <icon type="stock">net.skerrymoor.Driftlantern</icon>
    <icon type="cached" width="64" height="64">net.skerrymoor.Driftlantern.$2</icon>
    <icon type="cached" width="128" height="128"$3>net.skerrymoor.Driftlantern.$2</icon>
  </component>
</components>
XML
}
for form in '1.0 png' '1.2 jxl'; do
    read -r version extension <<<"$form"
    xml=$(catalogue "$version" "$extension" '')
    [ "$(cached_icon_files "$xml" 64)" = "net.skerrymoor.Driftlantern.$extension" ] ||
        fail "AppStream $version: no 64 px icon in the catalogue"
    [ "$(cached_icon_files "$xml" 128)" = "net.skerrymoor.Driftlantern.$extension" ] ||
        fail "AppStream $version: no 128 px icon in the catalogue"
    [ -z "$(cached_icon_files "$xml" 256)" ] || fail "AppStream $version: a 256 px icon is read"
done
[ -z "$(cached_icon_files "$(catalogue 1.2 svg '')" 64)" ] || fail "an SVG counts as a cached icon"

# The installed ImageMagick, whichever: a picture against itself, against a
# copy with a block of 7 x 3 pixels changed, and against one of another size.
draw=(convert)
command -v magick >/dev/null && draw=(magick)
"${draw[@]}" -size 40x30 xc:'#336699' "$work/plain.png"
"${draw[@]}" "$work/plain.png" -fill '#ff0000' -draw 'rectangle 10,10 16,12' "$work/marked.png"
[ "$(differing_pixels_between "$work/plain.png" "$work/plain.png")" -eq 0 ] ||
    fail "a picture differs from itself"
[ "$(differing_pixels_between "$work/plain.png" "$work/marked.png")" -eq 21 ] ||
    fail "the marked copy differs in $(differing_pixels_between "$work/plain.png" "$work/marked.png") pixels, not 21"
"${draw[@]}" -size 41x30 xc:'#336699' "$work/wider.png"
differing_pixels_between "$work/plain.png" "$work/wider.png" 2>/dev/null &&
    fail "pictures of two sizes are compared as if alike"
share=$(mean_difference_between "$work/plain.png" "$work/marked.png")
awk -v d="$share" 'BEGIN { exit !(d > 0.005 && d < 0.02) }' || fail "the marked copy's mean difference is $share"
echo PASS
