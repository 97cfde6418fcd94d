#!/usr/bin/env bash
# Makes the Windows installer and the portable zip once, for the tests that install and run them,
# and checks the zip: the program and its license in one folder named after the version.
# Usage: packages.sh CPACK CPACK-CONFIG OUT-DIR
set -uo pipefail
cpack=$1 config=$2 out=$3
name=lineWarden-2.02.0009-win64

fail() {
    echo "FAIL: $*"
    exit 1
}

rm -rf "$out"
"$cpack" --config "$config" -B "$out" >"$out.log" 2>&1 || {
    cat "$out.log"
    fail "cpack"
}
for f in "$name.exe" "$name.zip"; do
    [[ -s $out/$f ]] || fail "cpack made no $f"
    echo "$f: $(stat -c %s "$out/$f") bytes"
done
listing=$(cd "$out" && cmake -E tar tf "$name.zip") || fail "cannot list $name.zip"
echo "$listing" | sed 's/^/  /'
[[ $(sort <<<"$listing") == "$name/LICENSE.txt"$'\n'"$name/linewarden.exe" ]] ||
    fail "the zip should hold $name/linewarden.exe and $name/LICENSE.txt only"
echo "PASS"
