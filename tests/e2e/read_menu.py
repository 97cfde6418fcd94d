#!/usr/bin/env python3
"""Prints, one a line, the name of each menu item that takes the focus over AT-SPI during the
given seconds: what a screen reader says while the user moves through a menu.

Usage: read_menu.py SECONDS
"""

import sys

import pyatspi
from gi.repository import GLib

ROLES = {pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_CHECK_MENU_ITEM, pyatspi.ROLE_MENU,
         pyatspi.ROLE_RADIO_MENU_ITEM}


def focused(event):
    if event.detail1 != 1:
        return
    try:
        if event.source.getRole() in ROLES:
            print(event.source.name, flush=True)
    except Exception:  # the menu closed while it was read
        pass


pyatspi.Registry.registerEventListener(focused, "object:state-changed:focused")
GLib.timeout_add(int(float(sys.argv[1]) * 1000), pyatspi.Registry.stop)
pyatspi.Registry.start()
