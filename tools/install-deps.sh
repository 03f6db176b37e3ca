# shellcheck shell=bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages the game needs, only those that are missing.
# Sourced by play.sh, test.sh, bench.sh and tools/build-deb.sh: `install_missing LOG GROUP...`
# with the groups build, test, package and bench; apt's output goes to LOG.
# Every name here is one that Debian 12, 13 and unstable all have: where a
# library's name carries a version (the sanitizer runtime of clang 14 or 19,
# the t64 libraries) the release's own unversioned package chooses it.
source "$(dirname "${BASH_SOURCE[0]}")/stages.sh"

deps_control=$(dirname "${BASH_SOURCE[0]}")/../debian/control

# control_relations FIELD: the packages a field of debian/control names, one
# line each as "NAME PROFILES" (PROFILES the build-profile restriction in its
# <>, empty for none). Of alternatives the first is taken, as apt does;
# substitutions such as ${misc:Depends} are the package tools' own. Parsed in
# the shell itself: a fresh system may have no other tool yet.
control_relations() {
    local field=$1 line value='' inside=0 relation name profiles
    while IFS= read -r line; do
        if [[ $line == "$field:"* ]]; then
            inside=1
            line=${line#"$field:"}
        elif [[ $line != [[:space:]]* ]]; then
            inside=0
        fi
        ((inside)) && value+=" $line"
    done <"$deps_control"
    local relations
    IFS=, read -r -a relations <<<"$value"
    for relation in "${relations[@]}"; do
        relation=${relation%%|*}
        read -r name _ <<<"${relation%%[(<[]*}"
        [[ -n $name && $name != \$\{* ]] || continue
        profiles=
        [[ $relation == *'<'*'>'* ]] && profiles=${relation#*<} profiles=${profiles%>*}
        echo "$name $profiles"
    done
}
# build_depends WHICH: the Build-Depends of debian/control, all of them or
# only those for building without (unprofiled) or with the tests (nocheck),
# debhelper-compat as the debhelper it stands for.
build_depends() {
    local name profiles
    while read -r name profiles; do
        case "$1:$profiles" in
        all:* | unprofiled: | nocheck:'!nocheck') echo "${name/#debhelper-compat/debhelper}" ;;
        esac
    done < <(control_relations Build-Depends)
}
# The game's own build needs no debhelper.
game_build_depends() {
    local name
    while read -r name; do
        [ "$name" = debhelper ] || echo "$name"
    done < <(build_depends unprofiled)
}

# The groups of packages the scripts install (install_missing below):
#   build    the game built and played: the package's build dependencies
#            that are not for its tests, what it depends on to run, and the
#            compiler that build-essential brings to a package build;
#   package  the Debian packages built: every build dependency (those for the
#            tests too, unless DEB_BUILD_PROFILES holds nocheck) and the tools
#            of dpkg-buildpackage;
#   test     every test run: the build dependencies for the tests, and
#            the programs the tests drive the game and check its files with;
#   bench    the benchmarks.
# debian/control is the one list of what the game needs to be built and to
# run; what the tests and benchmarks need beyond it is listed here.
build_extra_packages=(g++ make)
# Debian 12's dpkg-buildpackage runs the binary targets of a package that
# does not say otherwise under fakeroot; later ones need no root there.
package_extra_packages=(build-essential dpkg-dev debhelper file fakeroot)
# libclang-rt-dev and libomp-dev are the sanitizer and fuzzer runtime and the
# OpenMP headers of the release's clang; the fuzzers build with ninja. The
# music is heard with both of Debian's General MIDI soundfonts, and the
# faults' tests load a compressed (SF3) one.
test_extra_packages=(
    xvfb xauth xdotool imagemagick x11-utils
    desktop-file-utils appstream appstream-compose build-essential dpkg-dev debhelper file lintian libxml2-utils
    fluidsynth sox openbox clang libclang-rt-dev libomp-dev ninja-build valgrind wmctrl
    xfwm4 metacity icewm fluxbox dwm herbstluftwm twm xmonad spectrwm bspwm
    vtwm evilwm matchbox-window-manager libxcb-xtest0-dev
    dbus-daemon procps x11-xserver-utils x11-xkb-utils strace shellcheck
    fluid-soundfont-gm musescore-general-soundfont-small
)
# What the benchmarks take beyond the tests: XTEST, the X extension they play
# through (MIT-SHM, which they read the screen through, the game links too).
bench_packages=(
    libxtst-dev
)

# wanted_packages GROUP...: every package of those groups, once each, sorted.
wanted_packages() {
    local group name
    for group in "$@"; do
        case "$group" in
        build)
            game_build_depends
            control_relations Depends | while read -r name _; do echo "$name"; done
            printf '%s\n' "${build_extra_packages[@]}"
            ;;
        package)
            case " ${DEB_BUILD_PROFILES:-} " in
            *" nocheck "*) build_depends unprofiled ;;
            *) build_depends all ;;
            esac
            printf '%s\n' "${package_extra_packages[@]}"
            ;;
        test)
            build_depends nocheck
            printf '%s\n' "${test_extra_packages[@]}"
            ;;
        bench) printf '%s\n' "${bench_packages[@]}" ;;
        esac
    done | sort -u
}

install_missing() {
    local log=$1 missing=() package
    shift
    for package in $(wanted_packages "$@"); do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
            missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null; then
            echo "${0##*/}: ${#missing[@]} Debian packages are missing; as root, run:" \
                "apt-get install ${missing[*]}" >&2
            exit 1
        fi
        sudo=(sudo)
        sudo -v # asks for the password here, not inside a quiet stage
    fi
    stage "$log" "Installing ${#missing[@]} missing Debian packages" \
        "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive bash -c \
        'apt-get update -q && apt-get install -y -q --no-install-recommends "$@"' apt "${missing[@]}"
}
