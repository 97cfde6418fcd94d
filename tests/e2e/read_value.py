#!/usr/bin/env python3
"""Prints what a screen reader reads for one value of a window: the name of the element, in the
first window whose title begins with TITLE-PREFIX, whose description is DESCRIPTION. Prints
nothing and exits 1 when there is none.

Usage: read_value.py TITLE-PREFIX DESCRIPTION
"""

import sys

import pyatspi


def find(accessible, description, depth=0):
    if accessible is None or depth > 8:
        return None
    try:
        if accessible.description == description:
            return accessible.name
        children = [accessible.getChildAtIndex(i) for i in range(accessible.childCount)]
    except Exception:  # the window went while it was read
        return None
    for child in children:
        found = find(child, description, depth + 1)
        if found is not None:
            return found
    return None


prefix, description = sys.argv[1], sys.argv[2]
for app in pyatspi.Registry.getDesktop(0):
    if app is None:
        continue
    for window in app:
        if window is not None and (window.name or "").startswith(prefix):
            value = find(window, description)
            if value is not None:
                print(value)
                sys.exit(0)
sys.exit(1)
