# shellcheck shell=bash
# Installs the Debian packages the game needs, only those that are missing.
# Sourced by play.sh, test.sh, bench.sh and tools/build-deb.sh: `install_missing LOG GROUP...`
# with the groups build, test, package and bench; apt's output goes to LOG.
# Every name here is one that Debian 12 and 13 both have: where a library's
# name carries a version (the sanitizer runtime of clang 14 or 19, the t64
# libraries) the release's own unversioned package chooses it.
source "$(dirname "${BASH_SOURCE[0]}")/stages.sh"

build_packages=(
    cmake g++ make pkgconf
    libsdl2-dev libfreetype-dev libfluidsynth-dev libasound2-dev libglib2.0-dev
    libjpeg62-turbo-dev libgif-dev libcairo2-dev libfontconfig-dev libx11-dev
    libxext-dev libxcb1-dev libxcb-shm0-dev libxcb-randr0-dev libxcb-xkb-dev
    libxcb-render0-dev libxcb-render-util0-dev libxcb-cursor-dev libxkbcommon-dev
    libxkbcommon-x11-dev
    fonts-liberation2 fonts-dejavu-core fonts-linuxlibertine fonts-urw-base35
    timgm6mb-soundfont
)
# What making the Debian package takes beyond the build.
package_packages=(
    build-essential dpkg-dev debhelper file
)
# libclang-rt-dev and libomp-dev are the sanitizer and fuzzer runtime and the
# OpenMP headers of the release's clang; the fuzzers build with ninja. The
# music is heard with both of Debian's General MIDI soundfonts, and the
# faults' tests load a compressed (SF3) one.
test_packages=(
    libgtest-dev xvfb xauth xdotool imagemagick x11-utils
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

install_missing() {
    local log=$1 wanted=() missing=() group package
    shift
    for group in "$@"; do
        case "$group" in
        build) wanted+=("${build_packages[@]}") ;;
        test) wanted+=("${test_packages[@]}") ;;
        package) wanted+=("${package_packages[@]}") ;;
        bench) wanted+=("${bench_packages[@]}") ;;
        esac
    done
    for package in $(printf '%s\n' "${wanted[@]}" | sort -u); do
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
