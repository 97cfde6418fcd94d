#!/usr/bin/env bash
# Sets up a fresh machine, builds lineWarden and starts it on the current desktop.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh build -DLINEWARDEN_WERROR=ON
exec build/src/linewarden "$@"
