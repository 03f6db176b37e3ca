# Installs the Debian packages the game needs, only those that are missing.
# Sourced by play.sh, test.sh, bench.sh and tools/build-deb.sh: `install_missing LOG GROUP...`
# with the groups build, test, package and bench; apt's output goes to LOG.
source "$(dirname "${BASH_SOURCE[0]}")/stages.sh"

build_packages=(
    cmake g++ make pkg-config
    libsdl2-dev libfreetype-dev libfluidsynth-dev libasound2-dev libglib2.0-dev
    libjpeg62-turbo-dev libgif-dev libcairo2-dev libfontconfig-dev libx11-dev
    fonts-liberation2 fonts-dejavu-core fonts-linuxlibertine fonts-urw-base35
    timgm6mb-soundfont
)
# What making the Debian package takes beyond the build.
package_packages=(
    dpkg-dev file
)
test_packages=(
    libgtest-dev xvfb xauth xdotool imagemagick x11-utils
    desktop-file-utils appstream appstream-compose dpkg-dev file lintian libxml2-utils
    fluidsynth sox openbox clang libclang-rt-14-dev valgrind wmctrl
    xfwm4 metacity icewm fluxbox dwm herbstluftwm twm xmonad spectrwm bspwm dbus-daemon procps
)
# What the benchmarks take beyond the tests: the X extensions they read the
# screen and play through, and the second Debian soundfont they measure.
bench_packages=(
    libxtst-dev libxext-dev fluid-soundfont-gm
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
    for package in "${wanted[@]}"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
            missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        sudo=(sudo)
        sudo -v # asks for the password here, not inside a quiet stage
    fi
    stage "$log" "Installing ${#missing[@]} missing Debian packages" \
        "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive bash -c \
        'apt-get update -q && apt-get install -y -q --no-install-recommends "$@"' apt "${missing[@]}"
}
