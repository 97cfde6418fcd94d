#!/usr/bin/env bash
# Configures and builds one configuration: a preset of CMakePresets.json (program, regular,
# sanitizers, fuzz, win32; each has its own folder), or any folder with CMake options of your own.
# Usage: build.sh PRESET [extra CMake options...]
#        build.sh FOLDER [CMake options...]
set -euo pipefail
cd "$(dirname "$0")/.."
# Paths relative to the checkout in ccache's keys: another clone of the same sources, CI's among
# them, reuses what this one compiled.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
name=$1
shift
if cmake --list-presets 2>/dev/null | grep -q "^  \"$name\""; then
    cmake --preset "$name" "$@" >/dev/null
    cmake --build --preset "$name"
    exit
fi
if [[ ! -f "$name/build.ninja" ]]; then
    cmake -S . -B "$name" -G Ninja "$@"
else
    cmake "$name" "$@" >/dev/null
fi
cmake --build "$name"
