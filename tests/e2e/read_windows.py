#!/usr/bin/env python3
"""Reads lineWarden's monitor windows as a screen reader does, over AT-SPI, for a while.

Every 0.2 s it walks each monitor window (a window whose name ends with a time of day: its
address may be missing from it) and
collects the name and text of every element in it. Each text that shows a negative number is
reported. Prints one line per reading round ("round N: WINDOW-TITLE | TEXT | TEXT ...") to the log
file, and at the end "rounds R windows W negative K" on stdout; exits 1 when any negative text was
seen, 2 when no monitor window could be read at all.

Usage: read_windows.py SECONDS LOG-FILE
"""

import re
import sys
import time

import pyatspi
from gi.repository import Atspi

SAMPLE_TIME = re.compile(r"\d\d:\d\d:\d\d \S+$")
NEGATIVE = re.compile(r"-\s*\d")


def texts_of(accessible, out, depth=0):
    """Appends the name and the text of the element and of everything below it."""
    if accessible is None or depth > 8:
        return
    try:
        out.append(accessible.name or "")
    except Exception:  # the window went while it was read
        return
    try:
        text = accessible.queryText()
        out.append(text.getText(0, -1))
    except Exception:  # not every element has text
        pass
    try:
        count = accessible.childCount
    except Exception:
        return
    for i in range(count):
        try:
            child = accessible.getChildAtIndex(i)
        except Exception:
            continue
        texts_of(child, out, depth + 1)


def monitor_windows():
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is None:
            continue
        try:
            # Every reading asks the program: a cached name could hide what the window showed.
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
                yield window


def main():
    seconds = float(sys.argv[1])
    log = open(sys.argv[2], "w", encoding="utf-8")
    end = time.monotonic() + seconds
    rounds = windows = 0
    negative = []
    while time.monotonic() < end:
        rounds += 1
        for window in monitor_windows():
            texts = []
            texts_of(window, texts)
            if not texts:
                continue
            windows += 1
            shown = [t for t in texts if t.strip()]
            log.write(f"round {rounds}: " + " | ".join(shown) + "\n")
            negative += [(rounds, t) for t in shown if NEGATIVE.search(t)]
        time.sleep(0.2)
    log.close()
    print(f"rounds {rounds} windows {windows} negative {len(negative)}")
    for round_, text in negative[:10]:
        print(f"  round {round_}: {text!r}")
    if negative:
        return 1
    return 0 if windows > 0 else 2


if __name__ == "__main__":
    sys.exit(main())
