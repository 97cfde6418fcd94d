#!/usr/bin/env bash
# Live interface churn on the real program, the long run: five minutes of veth links coming and
# going every 0.5 s (tests/churn/live_churn.sh; the test suite runs 30 s of it). Prints the links
# added and deleted and the resident memory before, during and after. Needs root.
# Usage: bench/churn.sh [BUILD-FOLDER] [SECONDS]   (defaults: build, 300)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
seconds=${2:-300}
site=$(sed -n 's/^LINEWARDEN_SITE_HOST:STRING=//p' "$build/CMakeCache.txt")
exec tests/churn/live_churn.sh "$build/src/linewarden" "$build/tests/e2e/xwin" "$site" "$seconds"
