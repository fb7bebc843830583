#!/usr/bin/env python3
"""Holds an active X pointer grab on the root window, so that no other client
sees the pointer (no enter or move events) until the grab is released.

Usage: xgrab.py <folder>. Writes <folder>/grabbed once it holds the grab (or
<folder>/failed), then waits until <folder>/release exists, releases the grab
and writes <folder>/released. Releasing makes X report the pointer entering
the window below it, which Wine passes on as a mouse move. Gives up after
two minutes so that a lost test leaves no grab behind."""
import ctypes
import os
import sys
import time

x11 = ctypes.CDLL("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XGrabPointer.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_uint, ctypes.c_int,
                             ctypes.c_int, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong]
x11.XUngrabPointer.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]

folder = sys.argv[1]


def mark(name, text=""):
    with open(os.path.join(folder, name), "w") as f:
        f.write(text)


display = x11.XOpenDisplay(None)
if not display:
    mark("failed")
    sys.exit(1)
root = x11.XDefaultRootWindow(display)
POINTER_MOTION_BUTTONS = (1 << 2) | (1 << 3) | (1 << 6)  # press, release, motion
GRAB_MODE_ASYNC = 1
result = x11.XGrabPointer(display, root, 0, POINTER_MOTION_BUTTONS, GRAB_MODE_ASYNC, GRAB_MODE_ASYNC, 0, 0, 0)
x11.XSync(display, 0)
if result != 0:
    mark("failed", "XGrabPointer %d\n" % result)
    sys.exit(1)
mark("grabbed")
deadline = time.monotonic() + 120
while not os.path.exists(os.path.join(folder, "release")) and time.monotonic() < deadline:
    time.sleep(0.02)
x11.XUngrabPointer(display, 0)
x11.XSync(display, 0)
mark("released")
