#!/usr/bin/env bash
# The Debian package as a user gets it: build it, check it with lintian (no error or warning),
# install it on this machine, validate its AppStream metadata, start the installed program under
# Xvfb inside a network namespace of its own with one addressed veth link, see the launcher and
# the link's monitor window appear, close the launcher, and remove the package.
# Usage: package_test.sh BUILD-FOLDER (configured and built; its tests/e2e/xwin lists windows)
set -uo pipefail
build=$(cd "$1" && pwd)
xwin=$build/tests/e2e/xwin
site=$(sed -n 's/^LINEWARDEN_SITE_HOST:STRING=//p' "$build/CMakeCache.txt")
source "$(dirname "$0")/../tests/lib/netns.sh"

lw_require_root "install a package and create network namespaces"
lw_require_tools cpack dpkg apt-get ip xvfb-run lintian appstreamcli
if dpkg-query -W -f='${Status}' linewarden 2>/dev/null | grep -q 'install ok installed'; then
    echo "FAIL: a linewarden package is installed already; this test installs and removes its own"
    exit 1
fi

lw_tempdir work
installed=0
lw_on_exit '((installed)) && apt-get remove -y -qq linewarden'
fail() {
    echo "FAIL: $*"
    exit 1
}

(cd "$build" && cpack -G DEB -B "$work" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; fail "cpack"; }
deb=$(ls "$work"/linewarden_*.deb 2>/dev/null | head -1)
[[ -n "$deb" ]] || fail "no package built"
echo "package: $(basename "$deb")"
dpkg-deb -f "$deb" Package Version Depends | sed 's/^/  /'
dpkg-deb -f "$deb" Version | grep -qx '2.02.0009' || fail "the package does not carry version 2.02.0009"
dpkg-deb -f "$deb" Depends | grep -q 'libqt6widgets6' || fail "the package does not depend on Qt Widgets"
# Root is what installs the package here; lintian only warns about it.
lintian --fail-on error,warning "$deb" 2>&1 | grep -v 'running with root privileges' | tee "$work/lintian.log"
((PIPESTATUS[0] == 0)) || fail "lintian finds errors or warnings"
echo "lintian: no error or warning"
# The package's own tree, so that the metadata's launchable is checked against the desktop file
# the package carries (the machine's other packages are not this test's business).
dpkg-deb -x "$deb" "$work/root" && appstreamcli validate-tree --no-net "$work/root" ||
    fail "appstreamcli finds the package's tree invalid"

installed=1
DEBIAN_FRONTEND=noninteractive dpkg -i "$deb" >"$work/apt.log" 2>&1 ||
    { cat "$work/apt.log"; fail "cannot install the package"; }
metainfo=/usr/share/metainfo/example.linewarden.linewarden.metainfo.xml
for f in /usr/bin/linewarden /usr/share/applications/linewarden.desktop \
    /usr/share/icons/hicolor/scalable/apps/linewarden.svg "$metainfo" \
    /usr/share/man/man1/linewarden.1.gz /usr/share/doc/linewarden/copyright; do
    [[ -f "$f" ]] || fail "$f is not installed"
done
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli finds the metadata invalid"
linewarden --version | grep -qx 'lineWarden 2.02.0009' || fail "linewarden --version"

lw_netns ns pkg && lw_netns peer pkg-peer || fail "cannot set up the namespaces"
lw_veth "$ns" pkga "$peer" 203.0.113.1/24 203.0.113.2/24 || fail "cannot make the link"

cat >"$work/inner.sh" <<'INNER'
#!/usr/bin/env bash
# Inside the namespace and the X server: the installed program, found on the PATH as a menu would.
xwin=$1 site=$2
source "$LW_NETNS_LIB"
unset QT_QPA_PLATFORM
"$xwin" wait >/dev/null
linewarden &
app=$!
echo "windows:"
windows=$("$xwin" wait "$site" "203.0.113.1 " 2>&1) || { echo "$windows"; kill "$app"; exit 1; }
sed 's/^/  /' <<<"$windows"
lw_close_and_wait "$xwin" "$site" "$app"
INNER
chmod +x "$work/inner.sh"
lw_xvfb -t 60 "$ns" "$work/inner.sh" "$xwin" "$site" 2>&1
rc=$?
((rc == 0)) || fail "the installed program did not run as expected (status $rc)"

apt-get remove -y -qq linewarden >/dev/null 2>&1 || fail "cannot remove the package"
installed=0
[[ ! -e /usr/bin/linewarden ]] || fail "/usr/bin/linewarden is left after the removal"
echo "PASS"
