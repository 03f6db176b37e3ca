# shellcheck shell=bash
# SPDX-License-Identifier: MIT
# What the tests read of ImageMagick and AppStream, alike whichever version
# of each the system has.

# differing_pixels_between A B: how many pixels of the pictures A and B
# differ, in any channel, as a whole number. Not what `compare -metric AE`
# prints: ImageMagick 6 prints that count, 7.1 the differences summed as
# fractions ("12.6 (0.0105)" for 21 pixels), so the count is read from the
# map of differing pixels that compare draws in both, white where they
# differ.
differing_pixels_between() {
    local sizes count
    sizes=$(identify -format '%wx%h\n' "$1[0]" "$2[0]" 2>&1 | sort -u)
    [[ $sizes =~ ^[0-9]+x[0-9]+$ ]] || {
        echo "compare $1 $2: not two pictures of one size: ${sizes//$'\n'/, }" >&2
        return 2
    }
    count=$(compare -compose src -highlight-color white -lowlight-color black "$1" "$2" png:- \
        2>/dev/null | identify -format '%[fx:round(mean*w*h)]' png:- 2>/dev/null) || true
    [[ $count =~ ^[0-9]+$ ]] || {
        echo "compare $1 $2: $(compare "$1" "$2" null: 2>&1)" >&2
        return 2
    }
    echo "$count"
}

# mean_difference_between A B: the mean difference of the pictures A and B's
# pixels as a share of the full scale (0 to 1), from `compare -metric MAE`:
# both versions give it in brackets after the absolute value.
mean_difference_between() {
    local said share
    said=$(compare -metric MAE "$1" "$2" null: 2>&1) || true
    share=$(share_in "$said") || {
        echo "compare $1 $2: $said" >&2
        return 2
    }
    echo "$share"
}
# share_in TEXT: the share in brackets of what compare printed.
share_in() {
    awk -v said="$1" 'BEGIN {
        if (said !~ /^[0-9.]+([eE][-+]?[0-9]+)? \([0-9.]+([eE][-+]?[0-9]+)?\)$/) exit 1
        sub(/^[^(]*\(/, "", said); sub(/\)$/, "", said); print said + 0 }'
}

# cached_icon_files CATALOGUE SIZE: the file names of the icons cached at
# SIZE pixels in an AppStream catalogue (XML, as `appstreamcli compose`
# writes it). AppStream 1.0 caches them as PNG, 1.2 as JPEG XL: either
# counts.
cached_icon_files() {
    xmllint --xpath "//icon[@type='cached'][@width='$2'][@height='$2']/text()" - <<<"$1" \
        2>/dev/null | grep -E '\.(png|jxl)$' || true
}
