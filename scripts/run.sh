#!/usr/bin/env bash
# Sets up a fresh machine with what building and running lineWarden needs, builds the program
# alone (no tests, warnings not fatal) and starts it on the current desktop.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh run
scripts/build.sh program
exec build/src/linewarden "$@"
