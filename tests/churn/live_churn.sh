#!/usr/bin/env bash
# The real program under interface churn: under Xvfb inside a network namespace of its own, with
# continuous ping traffic on one link, veth links with addresses are added and deleted every 0.5 s.
# After the churn the program is alive, its visible monitor windows equal the addressed links within
# 8 s (a rise waits out up to five busy ticks of the traffic link's window), the memory it holds
# grew by at most 1 MB against a baseline taken after a warm-up, and SIGTERM ends it with status 0.
# The memory it holds is the resident memory a leak can grow: its heap (RssAnon) and the shared
# memory of its windows' backing stores (RssShmem), each reading the least of three taken a second
# apart at rest, so that a backing store still on its way out is not counted. The pages of the
# libraries it maps (RssFile) grow as code runs for the first time and are reported only.
# Usage: live_churn.sh LINEWARDEN XWIN SITE-HOST SECONDS [--no-rss]
#   --no-rss: skip the memory bound (a sanitizer's quarantine grows by design)
set -uo pipefail
program=$1
xwin=$2
site=$3
seconds=$4
checkRss=1
[[ ${5:-} == --no-rss ]] && checkRss=0

source "$(dirname "$0")/../lib/netns.sh"
lw_require_root "create network namespaces"
lw_require_tools ip xvfb-run ping

fail() {
    echo "FAIL: $*"
    [[ -f $work/log ]] && sed 's/^/  inside: /' "$work/log"
    exit 1
}

lw_tempdir work
lw_on_exit '[[ -f $work/pid ]] && kill "$(cat "$work/pid")"'
lw_netns ns churn && lw_netns peer churn-peer || fail "cannot set up the namespaces"
lw_veth "$ns" lwc0 "$peer" 192.0.2.1/24 192.0.2.2/24 || fail "cannot make the traffic link"
# Continuous traffic, as a download or a call makes: the traffic link's window never has an idle
# tick, and new links must get their windows all the same.
lw_spawn ip netns exec "$ns" ping -q -i 0.2 192.0.2.2 >/dev/null 2>&1

# Churn links 1..8, each with an address of its own in the documentation ranges, kept as a stack:
# link n exists exactly when the churn's depth is n or more. The windows follow the adapters by
# their count alone, so a delete followed by an add of another link would leave as many adapters
# as before and go unnoticed; with a stack, equal counts always mean equal sets.
churnAddress() {
    local n=$1
    if ((n % 2)); then echo "198.51.100.$n/32"; else echo "203.0.113.$n/32"; fi
}
depth=0
push() {
    depth=$((depth + 1))
    lw_veth "$ns" "lwc$depth" "$peer" "$(churnAddress "$depth")" && added=$((added + 1))
}
pop() {
    ip -n "$ns" link del "lwc$depth" && deleted=$((deleted + 1))
    depth=$((depth - 1))
}
churnStep() { # one change: a link comes or the newest goes
    if ((depth == 0 || (depth < 8 && RANDOM % 2 == 0))); then push; else pop; fi
}
churn() { # SECONDS: also notes the resident memory every 10 s, and the heap at rest every minute
    local end=$((SECONDS + $1)) next=$((SECONDS + 10)) minute=$((SECONDS + 60))
    while ((SECONDS < end)); do
        churnStep
        sleep 0.5
        if ((SECONDS >= next)); then
            trace+=" $(rssKb)"
            next=$((SECONDS + 10))
        fi
        if ((SECONDS >= minute)); then
            # The churn pauses while the rebuilds it caused settle: then only the heap is read.
            sleep 2
            restTrace+=" $(leastKb RssAnon)"
            minute=$((SECONDS + 60))
        fi
    done
}
removeChurnLinks() {
    while ((depth > 0)); do pop; done
}
addressedLinks() {
    ip -n "$ns" -4 -o addr show | awk '{print $4}' | cut -d/ -f1 | grep -v '^127\.' | sort
}
rssKb() { # [FIELD...]: the sum of these fields of the program's status, VmRSS by default
    local fields
    fields=$(IFS='|'; echo "${*:-VmRSS}")
    awk -v f="^($fields):" '$0 ~ f {kb += $2} END {print kb}' "/proc/$(cat "$work/pid")/status"
}
heldKb() { # the least of three readings of heap and backing stores, a second apart
    leastKb RssAnon RssShmem
}
leastKb() { # FIELD...: the least of three readings of their sum, a second apart
    local least= kb
    for _ in 1 2 3; do
        kb=$(rssKb "$@")
        if [[ -z $least ]] || ((kb < least)); then least=$kb; fi
        sleep 1
    done
    echo "$least"
}

# Inside the namespace and the X server: start the program, report its pid, then answer the outer
# script's requests (a file "want" holding the expected window titles' addresses) until "end".
cat >"$work/inner" <<'INNER'
#!/usr/bin/env bash
program=$1 xwin=$2 site=$3 work=$4
unset QT_QPA_PLATFORM
export XDG_RUNTIME_DIR=$work/xdg
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
"$xwin" wait >/dev/null # until the server takes clients
"$program" &
app=$!
echo "$app" >"$work/pid"
shown() { "$xwin" list 2>/dev/null | cut -d' ' -f6- | grep -oE '^[0-9]+\.[0-9]+\.[0-9]+\.[0-9]+ ' | tr -d ' ' | sort; }
while [[ ! -f $work/end ]]; do
    if [[ -f $work/want ]]; then
        # Within the limit (tenths of a second) the monitor windows must equal the addressed links.
        ok=0
        for _ in $(seq 1 "$(cat "$work/limit")"); do
            if [[ "$(shown)" == "$(cat "$work/want")" ]] && "$xwin" list | cut -d' ' -f6- | grep -q "^$site"; then
                ok=1
                break
            fi
            sleep 0.1
        done
        if ((ok)); then echo ok >"$work/answer.tmp"; else { echo "windows:"; "$xwin" list; } >"$work/answer.tmp"; fi
        rm -f "$work/want"
        mv "$work/answer.tmp" "$work/answer"
    fi
    kill -0 "$app" 2>/dev/null || { echo "the program is gone" >"$work/answer"; break; }
    sleep 0.1
done
kill -TERM "$app" 2>/dev/null
for _ in $(seq 1 100); do
    kill -0 "$app" 2>/dev/null || break
    sleep 0.1
done
wait "$app"
echo "$?" >"$work/status"
INNER
chmod +x "$work/inner"

lw_xvfb "$ns" "$work/inner" "$program" "$xwin" "$site" "$work" >"$work/log" 2>&1 &
xvfb=$!
lw_on_exit "kill $xvfb"

# Asks the inner script whether the windows equal the addressed links within SECONDS (default 3).
windowsMatch() {
    rm -f "$work/answer"
    echo $((${1:-3} * 10)) >"$work/limit"
    addressedLinks >"$work/want.tmp"
    mv "$work/want.tmp" "$work/want"
    for _ in $(seq 1 300); do
        [[ -f $work/answer ]] && break
        sleep 0.1
    done
    [[ "$(cat "$work/answer" 2>/dev/null)" == ok ]]
}

for _ in $(seq 1 100); do [[ -f $work/pid ]] && break; sleep 0.1; done
[[ -f $work/pid ]] || fail "the program did not start"
sleep 2
windowsMatch 15 || fail "no monitor window for the traffic link: $(cat "$work/answer" 2>/dev/null)"

added=0
deleted=0
trace=
restTrace=
# Warm-up: the largest set the churn can make, then some churn. What the first rebuilds allocate
# (the heap's high-water mark, Qt's caches) later ones reuse; growth after this is what counts.
while ((depth < 8)); do push; done
windowsMatch 15 || fail "windows for the largest set differ from the links: $(cat "$work/answer")"
churn $((seconds / 4 + 10))
removeChurnLinks
windowsMatch 15 || fail "windows after the warm-up differ from the links: $(cat "$work/answer")"
baseline=$(heldKb)
baselineRss=$(rssKb)
baselineFile=$(rssKb RssFile)

restTrace=
churn "$seconds"
kill -0 "$(cat "$work/pid")" 2>/dev/null || fail "the program died during the churn"
echo "links now: $(addressedLinks | tr '\n' ' ')"
windowsMatch 8 || fail "windows 8 s after the churn differ from the links: $(cat "$work/answer")"
removeChurnLinks
windowsMatch 15 || fail "windows differ from the links once the churn links are gone: $(cat "$work/answer")"
final=$(heldKb)
finalRss=$(rssKb)
finalFile=$(rssKb RssFile)
growth=$((final - baseline))

touch "$work/end"
wait "$xvfb"
status=$(cat "$work/status" 2>/dev/null)

echo "churn: ${seconds} s, $added links added, $deleted deleted (warm-up included)"
echo "held (heap and backing stores): baseline ${baseline} kB, final ${final} kB, growth ${growth} kB"
echo "rss: baseline ${baselineRss} kB, final ${finalRss} kB, growth $((finalRss - baselineRss)) kB" \
    "(library pages $((finalFile - baselineFile)) kB of it)"
echo "rss every 10 s during the churn (kB):${trace}"
[[ -n $restTrace ]] && echo "heap (RssAnon) at rest every minute of the churn (kB):${restTrace}"
[[ $status == 0 ]] || fail "the program did not end with status 0 on SIGTERM (status '${status}')"
if ((checkRss && growth > 1024)); then
    fail "the memory it holds grew by ${growth} kB, more than 1 MB"
fi
echo "PASS"
