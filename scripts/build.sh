#!/usr/bin/env bash
# Configures (once) and builds one configuration into a folder of its own.
# Usage: build.sh FOLDER [extra CMake options...]
set -euo pipefail
cd "$(dirname "$0")/.."
dir=$1
shift
if [[ ! -f "$dir/build.ninja" ]]; then
    cmake -S . -B "$dir" -G Ninja "$@"
else
    cmake "$dir" "$@" >/dev/null
fi
cmake --build "$dir"
