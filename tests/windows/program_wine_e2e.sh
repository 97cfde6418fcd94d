#!/usr/bin/env bash
# The Windows program end to end under Wine, in a network namespace, X server and Wine prefix of
# its own (Wine's server started inside the namespace, so Wine reports that namespace's links):
# - two addressed veth links and one without an address below them give the launcher and one
#   monitor window per addressed link, titled "<address> Ethernet Operational hh:mm:ss AM" (or PM);
# - a single short burst of pings renews the pinged link's caption time;
# - a new addressed link rebuilds the set with a window for it;
# - "Hide this adapter" in a window's menu (right button, then the keyboard) takes its window away
#   and writes the registry; after a restart that adapter still has no window;
# - closing the launcher the way a window manager's close box does ends the program with status 0.
# On the way it saves windows-launcher.png, windows-monitor.png and windows-menu.png into
# SHOTS-DIR.
# Usage: program_wine_e2e.sh WINE64 WINESERVER LINEWARDEN-EXE XWIN LAUNCHER-TITLE WORK-DIR SHOTS-DIR
set -uo pipefail
wine=$1 wineserver=$2 program=$3 xwin=$4 title=$5 work=$6 shots=$7
source "$(dirname "$0")/../lib/netns.sh"

fail() {
    echo "FAIL: $*"
    # The program's trace says which window had the set rebuilt and why.
    if [[ -s ${trace:-} ]]; then
        sed 's/^/  trace: /' "$trace"
    fi
    exit 1
}

if [[ -z ${LW_E2E_NS:-} ]]; then
    lw_require_root "create network namespaces"
    lw_require_tools ip xvfb-run ping import xdotool
    mkdir -p "$work" "$shots"
    lw_netns ns wine-e2e && lw_netns peer wine-e2e-peer || fail "cannot create namespaces"
    lw_veth "$ns" e2ea "$peer" 192.0.2.1/24 192.0.2.2/24 &&
        lw_veth "$ns" e2eb "$peer" 198.51.100.1/24 198.51.100.2/24 &&
        lw_veth "$ns" e2ez "$peer" || fail "cannot make the links"
    LW_E2E_NS=$ns LW_E2E_PEER=$peer lw_xvfb -t 230 "$ns" "$0" "$@"
    exit
fi

# From here on inside the namespace and the X server.
ns=$LW_E2E_NS peer=$LW_E2E_PEER
"$xwin" wait >/dev/null || fail "no X server"
lw_wine_prefix "$wine" "$wineserver" "$(mktemp -d "$work/e2e.XXXXXX")" || fail "cannot make a Wine prefix"
# Wine draws the frames itself, so the screenshots show the caption bars a desktop would draw.
"$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f >/dev/null 2>&1 ||
    fail "cannot set Wine's X11 options"

# Title of the first window whose title begins with $1.
titled() { "$xwin" list | cut -d' ' -f6- | grep -m1 "^$1"; }
# Titles of the windows other than the launcher.
monitors() { "$xwin" list | cut -d' ' -f6- | grep -v "^$title" | sort; }
caption_re() { echo "^${1//./\\.} Ethernet Operational [01][0-9]:[0-5][0-9]:[0-5][0-9] (AM|PM)$"; }

# A US English user, so the caption's time reads the same on every machine.
trace=$WINEPREFIX/trace.log
LINEWARDEN_TRACE=1 LANG=en_US.UTF-8 "$wine" "$program" 2>"$trace" &
app=$!
lw_on_exit "kill $app"
windows=$("$xwin" wait "$title" "192.0.2.1 " "198.51.100.1 " 2>&1) || {
    echo "$windows"
    fail "no launcher, or no monitor window for each addressed link"
}
echo "windows:"
sed 's/^/  /' <<<"$windows"
[[ $(monitors | wc -l) == 2 ]] || fail "expected two monitor windows, have: $(monitors)"
# A portable program writes nothing of its own at start: no settings, no start at sign-in.
"$wine" reg query 'HKCU\Software\lineWarden' >/dev/null 2>&1 && fail "settings written at start"
"$wine" reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Run' /v lineWarden >/dev/null 2>&1 &&
    fail "a Run value written at start"
for address in 192.0.2.1 198.51.100.1; do
    titled "$address " | grep -Eq "$(caption_re "$address")" ||
        fail "the caption \"$(titled "$address ")\" does not read \"$address Ethernet Operational hh:mm:ss AM\""
done

# Samples carry the time of the tick that saw traffic. A burst of three pings within a tenth of a
# second lands inside one tick: the caption must take that tick's time, since the first change
# after the window opened is a sample like every later one.
before=$(titled "192.0.2.1 ")
sleep 1.2
ping -q -c 3 -i 0.05 -W 1 192.0.2.2 >/dev/null || fail "ping 192.0.2.2"
# Steady traffic on the other link, for its picture below.
ping -q -c 15 -i 0.2 -W 1 198.51.100.2 >/dev/null &
other_pinger=$!
renewed=
for _ in $(seq 1 25); do
    now=$(titled "192.0.2.1 ")
    if [[ $now != "$before" ]] && grep -Eq "$(caption_re 192.0.2.1)" <<<"$now"; then
        renewed=$now
        break
    fi
    sleep 0.2
done
[[ -n $renewed ]] || fail "the caption \"$before\" was not renewed by a burst of three pings"
echo "after the burst: $renewed (was: $before)"

# The pictures for the documentation: the launcher, and the monitor window on top (the last one
# made; a window below it would come out covered), with a few samples in its history.
wait "$other_pinger"
sleep 1
shot() {
    local id _ name
    while read -r id _ _ _ _ name; do
        if [[ $name == "$1"* ]]; then
            import -window "$id" "$shots/$2" && echo "screenshot: $shots/$2"
            return
        fi
    done < <("$xwin" list)
    return 1
}
shot "$title" windows-launcher.png && shot "198.51.100.1 " windows-monitor.png ||
    fail "cannot take the screenshots"

lw_veth "$ns" e2ec "$peer" 203.0.113.1/24 203.0.113.2/24 || fail "cannot add link e2ec"
windows=$("$xwin" wait "203.0.113.1 " 2>&1) || {
    echo "$windows"
    fail "no window for the new link"
}
for _ in $(seq 1 20); do
    [[ $(monitors | wc -l) == 3 ]] && break
    sleep 0.2
done
echo "after a link came:"
"$xwin" list | sed 's/^/  /'
[[ $(monitors | wc -l) == 3 ]] || fail "expected three monitor windows, have: $(monitors)"
titled "203.0.113.1 " | grep -Eq "$(caption_re 203.0.113.1)" || fail "the new window's caption"

# The menu of the top window (the last one made), and "Hide this adapter", its first item.
read -r id x y _ < <("$xwin" list | awk '$6 == "203.0.113.1" { print $1, $2, $3; exit }')
[[ -n ${id:-} ]] || fail "no window to open the menu on"
xdotool mousemove --window "$id" 20 30 click 3
sleep 1
import -window root -crop "520x220+$((x > 10 ? x - 10 : 0))+$((y > 10 ? y - 10 : 0))" +repage \
    "$shots/windows-menu.png" && echo "screenshot: $shots/windows-menu.png"
xdotool key Down Return
for _ in $(seq 1 50); do
    titled "203.0.113.1 " >/dev/null || break
    sleep 0.2
done
titled "203.0.113.1 " >/dev/null && fail "the hidden adapter's window stayed"
hidden=$("$wine" reg query 'HKCU\Software\lineWarden\adapters' /s 2>/dev/null | tr -d '\r')
sed 's/^/  registry: /' <<<"$hidden"
grep -q "hidden.*REG_SZ.*true" <<<"$hidden" && grep -q "address.*REG_SZ.*203.0.113.1" <<<"$hidden" ||
    fail "the hidden adapter is not in the registry"

# Wine manages the windows itself (the prefix says so, as no window manager runs), so taking them
# down costs no waiting; the bound leaves room for a loaded machine.
lw_close_and_wait -t 20 "$xwin" "$title" "$app"
rc=$?
((rc == 0)) || fail "the program did not end with status 0 after its launcher closed (status $rc)"

LANG=en_US.UTF-8 "$wine" "$program" 2>>"$trace" &
app=$!
"$xwin" wait "$title" "192.0.2.1 " "198.51.100.1 " >/dev/null || fail "no windows after a restart"
sleep 2
titled "203.0.113.1 " >/dev/null && fail "the hidden adapter came back after a restart"

# Start at sign-in through the launcher's menu ("Show hidden adapters", then "Start at login"):
# the Run value comes with the quoted path of the running exe, and goes again.
runKey='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'
launcherMenu() {
    local lid
    lid=$("$xwin" list | awk -v t="$title" 'index(substr($0, index($0,$6)), t) == 1 { print $1; exit }')
    [[ -n $lid ]] || fail "no launcher to open the menu on"
    xdotool mousemove --window "$lid" 40 40 click 3
    sleep 1
    xdotool key Down Down Return
    sleep 1
}
launcherMenu
run=$("$wine" reg query "$runKey" /v lineWarden 2>/dev/null | tr -d '\r')
sed -n 's/^ \+/  Run: /p' <<<"$run"
grep -Eq 'lineWarden +REG_SZ +"[A-Z]:\\.*linewarden\.exe"$' <<<"$run" ||
    fail "no Run value with the quoted exe after \"Start at login\""
launcherMenu
"$wine" reg query "$runKey" /v lineWarden >/dev/null 2>&1 && fail "the Run value stayed after turning it off"
lw_close_and_wait -t 20 "$xwin" "$title" "$app"
rc=$?
((rc == 0)) || fail "the program did not end with status 0 after a restart (status $rc)"
echo "PASS"
