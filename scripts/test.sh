#!/usr/bin/env bash
# Sets up a fresh machine, then builds and runs every test: the regular build, the Debian package
# installed and started, the build under AddressSanitizer and UndefinedBehaviorSanitizer, the fuzz
# targets for a minute each, and the Windows cross build with its tests under Wine. Exits non-zero
# on any failure. The configurations are the presets in CMakePresets.json.
set -euo pipefail
cd "$(dirname "$0")/.."
started=$SECONDS
step() { echo "== $1 (at $((SECONDS - started)) s)"; } # each step says when it began
step "setup"
scripts/setup.sh all

export QT_QPA_PLATFORM=offscreen
status=0

step "regular build"
scripts/build.sh regular
ctest --preset regular || status=1

step "package"
# The .deb built from the regular build, installed, started under Xvfb, closed and removed.
rc=0
packaging/package_test.sh build || rc=$?
((rc == 0 || rc == 77)) || status=1

step "sanitizer build"
scripts/build.sh sanitizers
ctest --preset sanitizers || status=1

step "fuzzers (60 s each)"
# clang and libFuzzer, in a build folder of their own; seed corpora in fuzz/corpus.
fuzz/run.sh build-fuzz 60 || status=1

step "Windows cross build under Wine"
# The whole program on the Win32 binding; its tests and the binding's run under Wine in Xvfb.
scripts/build.sh win32
ctest --preset win32 || status=1

step "done: status $status"
exit $status
