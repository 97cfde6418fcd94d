#!/usr/bin/env bash
# Installs the Debian packages lineWarden needs, and only those that are missing, so a machine
# that has them all is left untouched.
# Usage: setup.sh [run|all]
#   run: what building and running the program needs (scripts/run.sh)
#   all: that and everything the tests, the package, the benchmarks and the cross build need
#        (the default; scripts/test.sh)
set -euo pipefail
mode=${1:-all}

packages=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-svg-dev libmnl-dev libxcb1-dev)
case $mode in
run) ;;
all)
    packages+=(
        ccache
        # the Debian package: its dependencies (dpkg-shlibdeps), its menu entry's and its
        # metadata's checks, and the archive's own review
        dpkg-dev desktop-file-utils appstream lintian
        libgtest-dev libgmock-dev libbenchmark-dev
        iproute2 iputils-ping
        # gigabit traffic between namespaces, and the French locale the figures are read in
        iperf3 locales
        xvfb xauth x11-utils libx11-dev fonts-dejavu-core
        # reading the windows as a screen reader does, over AT-SPI on a private D-Bus session
        dbus at-spi2-core python3-pyatspi
        # a window manager and a mouse and keyboard for the live test of the menus and places
        openbox xdotool
        # another program's window made full-screen and active, for stepping aside
        wmctrl x11-apps
        # a compositor, for the picture of a half-transparent window (docs/monitor-opacity-50.png)
        xcompmgr
        # the Windows cross build (GoogleTest built from source), its icon (drawn from the SVG and
        # packed into an .ico), and Wine with its fonts to run its tests
        g++-mingw-w64-x86-64-posix googletest librsvg2-bin icoutils wine64 fonts-wine
        # the Windows installer and zip (NSIS), and the screenshots taken of the windows
        nsis imagemagick
        # the fuzz targets (clang's libFuzzer), the memory check of the real program, and where
        # its heap goes under churn
        clang libclang-rt-14-dev valgrind heaptrack
        # the desktops the program is tried on, each started headless: their window managers and
        # compositors (KWin's frames come with its Breeze style; marco and muffin need their
        # desktops' settings schemas), XWayland, and what a user does there (another application
        # to activate, a screenshot)
        kwin-x11 kwin-style-breeze mutter xfwm4 marco mate-settings-daemon-common muffin
        cinnamon-settings-daemon openbox sway weston xwayland x11-apps x11-xserver-utils xdotool
        grim
    )
    ;;
*)
    echo "usage: setup.sh [run|all]" >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done

if ((${#missing[@]} == 0)); then
    exit 0
fi

sudo=()
if ((EUID != 0)); then
    command -v sudo >/dev/null || { echo "setup: need root (or sudo) to install: ${missing[*]}" >&2; exit 1; }
    sudo=(sudo)
fi
echo "setup: installing ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
