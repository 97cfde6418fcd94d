#!/usr/bin/env bash
# Builds the fuzz targets with clang into FOLDER and runs each for SECONDS, two at a time, starting
# from the committed seed corpora (fuzz/corpus/NAME, left as they are). Crashing inputs are kept in
# FOLDER/artifacts. Exits non-zero when a target finds a crash or fails to build.
# Usage: fuzz/run.sh [FOLDER] [SECONDS]   (defaults: build-fuzz, 60)
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build-fuzz}
seconds=${2:-60}
targets=(fuzz_sampler fuzz_address_table fuzz_value_text)

# The fuzz preset (clang, the fuzzer options), in the folder asked for.
cmake --preset fuzz -B "$dir" >/dev/null
cmake --build "$dir" --target "${targets[@]}"
mkdir -p "$dir/artifacts"

run() { # TARGET: prints libFuzzer's final figures
    local name=${1#fuzz_} corpus
    corpus=$(mktemp -d)
    local rc=0
    "$dir/fuzz/$1" -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix="$dir/artifacts/$name-" "$corpus" "fuzz/corpus/$name" >"$dir/$name.log" 2>&1 || rc=$?
    rm -rf "$corpus"
    echo "$1: $(grep -E '^#[0-9]+[[:space:]]+DONE' "$dir/$name.log" | tail -1)"
    if ((rc != 0)); then
        echo "$1: FAILED (status $rc)"
        grep -E 'invariant broken|ERROR|SUMMARY' "$dir/$name.log" || tail -20 "$dir/$name.log"
    fi
    return $rc
}

status=0
run "${targets[0]}" &
first=$!
run "${targets[1]}" || status=1
wait "$first" || status=1
run "${targets[2]}" || status=1
exit $status
