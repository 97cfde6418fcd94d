#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing lineWarden need, and only
# those that are missing, so a machine that has them all is left untouched.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config ccache
    qt6-base-dev qt6-svg-dev libmnl-dev
    # the Debian package: its dependencies (dpkg-shlibdeps) and its menu entry's check
    dpkg-dev desktop-file-utils
    libgtest-dev libgmock-dev libbenchmark-dev
    iproute2 iputils-ping
    xvfb xauth x11-utils libx11-dev fonts-dejavu-core
    # the Windows cross build (GoogleTest built from source), its icon (drawn from the SVG and
    # packed into an .ico), and Wine with its fonts to run its tests
    g++-mingw-w64-x86-64-posix googletest librsvg2-bin icoutils wine64 fonts-wine
    # the fuzz targets (clang's libFuzzer) and the memory check of the real program
    clang libclang-rt-14-dev valgrind
)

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
