# Installs the Debian packages the game needs, only those that are missing.
# Sourced by play.sh and test.sh: `install_missing build` or `install_missing build test`.

build_packages=(
    cmake g++ make pkg-config
    libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libfluidsynth-dev
    libjpeg62-turbo-dev libgif-dev libcairo2-dev libfontconfig-dev libx11-dev
    fonts-liberation2 fonts-dejavu-core fonts-linuxlibertine fonts-urw-base35
    timgm6mb-soundfont
)
test_packages=(
    libgtest-dev xvfb xauth xdotool imagemagick x11-utils
    desktop-file-utils appstream dpkg-dev libxml2-utils fluidsynth sox openbox
    clang libclang-rt-14-dev valgrind wmctrl libxtst-dev libxext-dev
)

install_missing() {
    local wanted=() missing=() group package
    for group in "$@"; do
        case "$group" in
        build) wanted+=("${build_packages[@]}") ;;
        test) wanted+=("${test_packages[@]}") ;;
        esac
    done
    for package in "${wanted[@]}"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
            missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
