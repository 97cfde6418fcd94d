#!/usr/bin/env python3
"""Reads the "From" and "To" figures of lineWarden's monitor windows as a screen reader does.

Every 0.5 s, for a while, it finds each monitor window's two total labels (described as "Bytes
received" and "Bytes sent") and checks that each text is a total and an increase that read apart:
both grouped by threes with one separator, set apart by at least GAP spaces when both are there.
Logs one line per window and round ("round N: TITLE | FROM | TO") and prints "rounds R figures F
unreadable U largest-increase I"; exits 1 when a text did not read apart, 2 when none was read.

Usage: read_figures.py SECONDS LOG-FILE GAP
"""

import re
import sys
import time

import pyatspi
from gi.repository import Atspi

SAMPLE_TIME = re.compile(r"\d\d:\d\d:\d\d \S+$")
SEPARATORS = ",.'\u202f\u00a0"
NUMBER = "-?\\d{1,3}(?:[" + SEPARATORS + "]\\d{3})*"
FIGURES = re.compile("^(?P<total>" + NUMBER + ")?(?P<gap> *)(?P<increase>" + NUMBER + ")?$")
DESCRIPTIONS = ("Bytes received", "Bytes sent")


def figures_of(accessible, out, depth=0):
    """Appends the text of every total label at or below the element."""
    if accessible is None or depth > 8:
        return
    try:
        if accessible.description in DESCRIPTIONS:
            try:
                out.append(accessible.queryText().getText(0, -1))
            except Exception:
                out.append(accessible.name or "")
            return
        count = accessible.childCount
    except Exception:  # the window went while it was read
        return
    for i in range(count):
        try:
            figures_of(accessible.getChildAtIndex(i), out, depth + 1)
        except Exception:
            continue


def monitor_windows():
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is None:
            continue
        try:
            app.set_cache_mask(Atspi.Cache.NONE)
            app.clear_cache()
            windows = list(app)
        except Exception:
            continue
        for window in windows:
            try:
                name = window.name or ""
            except Exception:
                continue
            if SAMPLE_TIME.search(name):
                yield name, window


def value(number):
    return int(re.sub("[" + SEPARATORS + "]", "", number))


def reads_apart(text, gap):
    """The increase of the text, 0 when it has none; None when it does not read apart."""
    match = FIGURES.match(text)
    if not match:
        return None
    total, spaces, increase = match.group("total"), match.group("gap"), match.group("increase")
    used = set(c for c in (total or "") + (increase or "") if c in SEPARATORS)
    if len(used) > 1:
        return None
    if total and increase and len(spaces) < gap:
        return None
    return value(increase) if increase else 0


def main():
    seconds, log_path, gap = float(sys.argv[1]), sys.argv[2], int(sys.argv[3])
    log = open(log_path, "w", encoding="utf-8")
    end = time.monotonic() + seconds
    rounds = read = 0
    unreadable = []
    largest = 0
    while time.monotonic() < end:
        rounds += 1
        for name, window in monitor_windows():
            texts = []
            figures_of(window, texts)
            if not texts:
                continue
            log.write(f"round {rounds}: {name} | " + " | ".join(texts) + "\n")
            for text in texts:
                read += 1
                increase = reads_apart(text, gap)
                if increase is None:
                    unreadable.append((rounds, text))
                else:
                    largest = max(largest, increase)
        time.sleep(0.5)
    log.close()
    print(f"rounds {rounds} figures {read} unreadable {len(unreadable)} largest-increase {largest}")
    for round_, text in unreadable[:10]:
        print(f"  round {round_}: {text!r}")
    if unreadable:
        return 1
    return 0 if read > 0 else 2


if __name__ == "__main__":
    sys.exit(main())
