#!/usr/bin/env bash
# Sets up a fresh machine, then builds and runs every test: the regular build and the build
# under AddressSanitizer and UndefinedBehaviorSanitizer. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

export QT_QPA_PLATFORM=offscreen
status=0

echo "== regular build"
scripts/build.sh build -DLINEWARDEN_WERROR=ON
ctest --test-dir build --output-on-failure -j2 || status=1

echo "== sanitizer build"
scripts/build.sh build-asan -DLINEWARDEN_WERROR=ON -DLINEWARDEN_SANITIZE=ON -DLINEWARDEN_BUILD_BENCH=OFF
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-asan --output-on-failure -j2 || status=1

exit $status
