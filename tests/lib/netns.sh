# shellcheck shell=bash
# Set-up shared by every shell test and benchmark that runs something inside a network namespace.
# Source it; it sets no trap and makes nothing until a function is called.
#
#   lw_require_root WHY         exit 77 (skipped) with "SKIP: needs root to WHY" unless root
#   lw_require_tools TOOL...    exit 77 when a tool is not on the PATH
#   lw_on_exit COMMAND          run COMMAND (a string) when the script ends, also on failure or
#                               interrupt; later registrations run first
#   lw_spawn COMMAND...         start COMMAND in the background, killed when the script ends
#   lw_tempdir VAR              make a temporary folder, removed when the script ends
#   lw_netns VAR LABEL          make a uniquely named namespace with lo up and IPv6 off, removed
#                               when the script ends; its name goes into VAR
#   lw_veth [-b] [-m MAC] [-M PEER-MAC] [-p PEER-NAME] NS NAME PEER-NS [ADDR [PEER-ADDR]]
#                               a veth pair, NAME in NS and its peer (NAME-p unless -p) in PEER-NS
#                               (may be NS), each with its address (CIDR, "" for none; -b adds the
#                               broadcast), both ends up
#   lw_xvfb [-t SECONDS] NS COMMAND...
#                               run COMMAND under a fresh X server inside NS
#   lw_close_and_wait [-t SECONDS] XWIN TITLE PID
#                               (under the X server) close the window TITLE, wait up to SECONDS
#                               (5) for PID to end and return its status; 1 when it did not end
#   lw_wineserver NS WINESERVER start Wine's server for $WINEPREFIX inside NS, so that Wine reports
#                               that namespace's links; stopped when the script ends
#   lw_wine_prefix WINE64 WINESERVER DIR
#                               a fresh Wine prefix in DIR (exported as WINEPREFIX, with
#                               WINEDEBUG and WINEDLLOVERRIDES), its server started in the current
#                               namespace, then lw_wine_boot; server and DIR go at the end
#   lw_wine_boot WINE64         boot $WINEPREFIX, whose server runs, give it Wine's fonts and have
#                               Wine manage its windows itself (no window manager runs)
#   lw_desktop NAME DIR         (under lw_xvfb, on a private D-Bus session) start the desktop NAME
#                               headless with its default settings, kept in DIR: a window manager
#                               on the X server (kwin_x11, xfwm4, muffin, marco, openbox) or a
#                               compositor with XWayland (mutter, sway, weston); DISPLAY (and
#                               XAUTHORITY) then name its X server. Stopped when the script ends.
#                               Status 3, with the reason, when it cannot start.
#   lw_desktop_activate XID     make the X window XID active as a user would
#   lw_desktop_shot FILE        a PNG of the screen as the user sees it; status 1 where none can be
#                               taken (mutter)
#
# Inner scripts run under lw_xvfb may source this file again through $LW_NETNS_LIB.

LW_NETNS_LIB=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/netns.sh
export LW_NETNS_LIB
lw_exit_commands=()
lw_namespace_count=0

lw_require_root() {
    if ((EUID != 0)); then
        echo "SKIP: needs root to $*"
        exit 77
    fi
}

lw_require_tools() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || {
            echo "SKIP: $tool is missing"
            exit 77
        }
    done
}

lw_run_exit_commands() {
    local i
    for ((i = ${#lw_exit_commands[@]} - 1; i >= 0; --i)); do
        eval "${lw_exit_commands[i]}" >/dev/null 2>&1 || true
    done
    lw_exit_commands=()
}

lw_on_exit() {
    if ((${#lw_exit_commands[@]} == 0)); then
        trap lw_run_exit_commands EXIT
        # An interrupted script still ends through its EXIT trap, which removes what it made.
        trap 'exit 130' INT
        trap 'exit 143' TERM
        trap 'exit 129' HUP
    fi
    lw_exit_commands+=("$1")
}

lw_spawn() {
    "$@" &
    lw_on_exit "kill $!"
}

lw_tempdir() {
    local dir
    dir=$(mktemp -d) || return 1
    lw_on_exit "rm -rf '$dir'"
    printf -v "$1" '%s' "$dir"
}

lw_netns() {
    local name
    lw_namespace_count=$((lw_namespace_count + 1))
    name=${LW_NETNS_PREFIX:-lw}-$2-$$-$lw_namespace_count
    ip netns add "$name" || {
        echo "FAIL: cannot create network namespace $name" >&2
        return 1
    }
    # What the test started in it and is still there (a desktop's D-Bus-activated helper, say)
    # goes with it.
    lw_on_exit "ip netns pids '$name' | xargs -r kill -9 2>/dev/null; ip netns del '$name'"
    ip -n "$name" link set lo up || return 1
    # IPv6 sends solicitations of its own on every link brought up, moving counters at times no
    # test controls. A kernel without IPv6 has nothing to switch off.
    if [[ -d /proc/sys/net/ipv6 ]]; then
        ip netns exec "$name" sysctl -qw net.ipv6.conf.all.disable_ipv6=1 \
            net.ipv6.conf.default.disable_ipv6=1 || {
            echo "FAIL: cannot switch IPv6 off in $name" >&2
            return 1
        }
    fi
    printf -v "$1" '%s' "$name"
}

lw_veth() {
    local OPTIND opt brd=() mac=() peerMac=() peerName=
    while getopts bm:M:p: opt; do
        case $opt in
        b) brd=(brd +) ;;
        m) mac=(address "$OPTARG") ;;
        M) peerMac=(address "$OPTARG") ;;
        p) peerName=$OPTARG ;;
        *) return 2 ;;
        esac
    done
    shift $((OPTIND - 1))
    local ns=$1 name=$2 peerNs=$3 address=${4:-} peerAddress=${5:-}
    peerName=${peerName:-$name-p}
    ip -n "$ns" link add "$name" "${mac[@]}" type veth peer name "$peerName" "${peerMac[@]}" \
        netns "$peerNs" || return 1
    if [[ -n $address ]]; then
        ip -n "$ns" addr add "$address" "${brd[@]}" dev "$name" || return 1
    fi
    if [[ -n $peerAddress ]]; then
        ip -n "$peerNs" addr add "$peerAddress" "${brd[@]}" dev "$peerName" || return 1
    fi
    ip -n "$ns" link set "$name" up && ip -n "$peerNs" link set "$peerName" up
}

lw_xvfb() {
    local timeout=()
    if [[ $1 == -t ]]; then
        # What does not end on TERM is killed 5 s later.
        timeout=(timeout -k 5 "$2")
        shift 2
    fi
    local ns=$1
    shift
    # -noreset: by default the server resets whenever its last client leaves, and a program that
    # connects during the reset is refused.
    "${timeout[@]}" ip netns exec "$ns" xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$@"
}

lw_close_and_wait() {
    local seconds=5
    if [[ $1 == -t ]]; then
        seconds=$2
        shift 2
    fi
    local xwin=$1 title=$2 pid=$3
    "$xwin" close "$title" || {
        echo "cannot close the window $title"
        kill "$pid"
        return 1
    }
    local _
    for _ in $(seq 1 $((seconds * 10))); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null; then
        echo "the program did not end after its window $title closed"
        kill "$pid"
        return 1
    fi
    wait "$pid"
}

lw_wineserver() {
    local ns=$1 wineserver=$2
    # The server outlives the command that starts it (-p: until killed); stopping it also ends
    # every Wine process of the prefix, so none keeps the namespace alive.
    lw_on_exit "'$wineserver' -k; '$wineserver' -w"
    ip netns exec "$ns" "$wineserver" -p >/dev/null 2>&1 </dev/null
}

lw_wine_prefix() {
    local wine=$1 wineserver=$2 dir=$3
    mkdir -p "$dir" || return 1
    WINEPREFIX=$dir
    WINEDEBUG=${WINEDEBUG:--all}
    # Nothing may write menu entries or file associations outside the prefix; no Mono or Gecko
    # either, whose installers would ask.
    WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree,mshtml="
    export WINEPREFIX WINEDEBUG WINEDLLOVERRIDES
    lw_on_exit "rm -rf '$dir'"
    # Started here, the server and the services wineboot starts see this namespace's links;
    # stopping it ends every Wine process of the prefix. It outlives this call (-p: until killed).
    lw_on_exit "'$wineserver' -k; '$wineserver' -w"
    "$wineserver" -p >/dev/null 2>&1 </dev/null || return 1
    lw_wine_boot "$wine"
}

lw_wine_boot() {
    local wine=$1
    "$wine" wineboot >"$WINEPREFIX/wineboot.log" 2>&1 </dev/null || {
        cat "$WINEPREFIX/wineboot.log" >&2
        return 1
    }
    # Debian's Wine leaves the prefix's font folder empty: captions would fall back to other
    # faces and the caption buttons' glyphs to letters.
    cp /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
    # No window manager runs on the tests' X servers: Wine is to manage the windows itself rather
    # than wait for one (up to two seconds for every window it takes down, so a rebuilt set or a
    # program ending would take seconds per window).
    "$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f \
        >/dev/null 2>&1 </dev/null || return 1
}

lw_desktop() {
    local name=$1 dir=$2 seconds=30
    local log=$dir/$name.log
    mkdir -p "$dir/home" "$dir/config" "$dir/cache" "$dir/data" || return 1
    # Default settings, and nothing written to the user's own configuration.
    export HOME=$dir/home XDG_CONFIG_HOME=$dir/config XDG_CACHE_HOME=$dir/cache \
        XDG_DATA_HOME=$dir/data GSETTINGS_BACKEND=memory
    LW_DESKTOP=$name
    LW_DESKTOP_DIR=$dir
    LW_DESKTOP_HOST_DISPLAY=${DISPLAY:-}
    # Compositors start their XWayland servers here; the folder must admit every user.
    [[ -d /tmp/.X11-unix ]] || mkdir -m 1777 /tmp/.X11-unix
    command -v "$name" >/dev/null || {
        echo "cannot start $name: not installed"
        return 3
    }
    local pid
    case $name in
    openbox) openbox --sm-disable >"$log" 2>&1 & pid=$! ;;
    xfwm4) xfwm4 --compositor=off --sm-client-disable >"$log" 2>&1 & pid=$! ;;
    marco) marco --no-composite --sm-disable >"$log" 2>&1 & pid=$! ;;
    muffin) muffin --x11 --sm-disable >"$log" 2>&1 & pid=$! ;;
    kwin_x11)
        # Without compositing: there is nothing to show it to, and it starts faster.
        KWIN_COMPOSE=N QT_QPA_PLATFORM=xcb kwin_x11 --replace >"$log" 2>&1 &
        pid=$!
        ;;
    mutter | weston)
        export XDG_RUNTIME_DIR=$dir/run
        mkdir -m 700 "$XDG_RUNTIME_DIR"
        if [[ $name == mutter ]]; then
            mutter --headless --wayland --virtual-monitor 1280x1024 --wayland-display=lw-wayland \
                >"$log" 2>&1 &
        else
            # On the X server, as one window: weston's headless backend has no seat, and without
            # a seat no window gets the focus.
            weston --backend=x11-backend.so --use-pixman --xwayland --width=1280 --height=1024 \
                --socket=lw-wayland --idle-time=0 >"$log" 2>&1 &
        fi
        pid=$!
        ;;
    sway) lw_desktop_sway "$dir" "$log" || return ;;
    *)
        echo "cannot start $name: no such desktop here"
        return 3
        ;;
    esac
    [[ -n ${pid:-} ]] && lw_on_exit "kill $pid"
    LW_DESKTOP_PID=${pid:-$LW_DESKTOP_PID}
    local _ display=
    for _ in $(seq 1 $((seconds * 10))); do
        if ! kill -0 "$LW_DESKTOP_PID" 2>/dev/null; then
            echo "cannot start $name: it ended at once"
            sed 's/^/  log: /' "$log" | tail -15
            return 3
        fi
        case $name in
        mutter)
            # "Using public X11 display :1, (using :2 for managed services)"
            display=$(grep -o 'public X11 display :[0-9]*' "$log" | grep -o ':[0-9]*$' | head -1)
            [[ -n $display ]] || { sleep 0.1; continue; }
            local auth
            auth=$(compgen -G "$XDG_RUNTIME_DIR/.mutter-Xwaylandauth.*" | head -1)
            [[ -n $auth ]] || { sleep 0.1; continue; }
            export DISPLAY=$display XAUTHORITY=$auth
            ;;
        weston)
            # "xserver listening on display :1"
            display=$(grep -o 'listening on display :[0-9]*' "$log" | grep -o ':[0-9]*$' | head -1)
            [[ -n $display ]] || { sleep 0.1; continue; }
            export DISPLAY=$display
            ;;
        sway)
            [[ -s $LW_DESKTOP_DIR/sway/ready ]] || { sleep 0.1; continue; }
            local socket
            read -r display socket LW_WAYLAND_DISPLAY <"$LW_DESKTOP_DIR/sway/ready"
            LW_SWAYSOCK=$socket
            export DISPLAY=$display
            ;;
        esac
        # Ready once it names itself on the root window (XWayland's manager too).
        if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
            return 0
        fi
        sleep 0.1
    done
    echo "cannot start $name: not ready within $seconds s"
    sed 's/^/  log: /' "$log" | tail -15
    return 3
}

# sway refuses to run as root: it runs as nobody, and lets root's clients into its XWayland.
lw_desktop_sway() {
    local dir=$1 log=$2 run=$1/sway
    mkdir -m 700 "$run" && chown nobody: "$run" && chmod 711 "$dir" || return 1
    cat >"$run/config" <<CONFIG
xwayland enable
output HEADLESS-1 resolution 1280x1024
exec sh -c 'xhost +si:localuser:root >/dev/null; echo "\$DISPLAY \$SWAYSOCK \$WAYLAND_DISPLAY" >$run/ready.tmp; mv $run/ready.tmp $run/ready'
CONFIG
    env -u DISPLAY HOME="$run" XDG_RUNTIME_DIR="$run" WLR_BACKENDS=headless \
        WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
        setpriv --reuid=nobody --regid=nogroup --clear-groups sway -c "$run/config" \
        >"$log" 2>&1 &
    LW_DESKTOP_PID=$!
    lw_on_exit "kill $LW_DESKTOP_PID"
}

lw_desktop_as_sway_user() {
    env HOME="$LW_DESKTOP_DIR/sway" XDG_RUNTIME_DIR="$LW_DESKTOP_DIR/sway" \
        WAYLAND_DISPLAY="$LW_WAYLAND_DISPLAY" SWAYSOCK="$LW_SWAYSOCK" \
        setpriv --reuid=nobody --regid=nogroup --clear-groups "$@"
}

lw_desktop_activate() {
    local xid=$1
    case $LW_DESKTOP in
    # sway only marks a window that asks for activation as urgent: the user's way is its own.
    sway) lw_desktop_as_sway_user swaymsg "[id=$((xid))] focus" >/dev/null ;;
    *) xdotool windowactivate "$xid" 2>/dev/null ;;
    esac
}

lw_desktop_shot() {
    local file=$1
    case $LW_DESKTOP in
    mutter) return 1 ;;
    sway)
        lw_desktop_as_sway_user grim "$LW_DESKTOP_DIR/sway/shot.png" &&
            cp "$LW_DESKTOP_DIR/sway/shot.png" "$file"
        ;;
    # weston's screen is a window on the X server that it runs on.
    weston) DISPLAY=$LW_DESKTOP_HOST_DISPLAY xwd -root -silent | convert xwd:- "png:$file" ;;
    *) xwd -root -silent | convert xwd:- "png:$file" ;;
    esac
}
