#!/usr/bin/env python3
"""Writes a PNG of the window of a process on an X display, as the X server holds it, or moves
that window (with no window manager, windows open where the program puts them).

    grab-window.py DISPLAY PID OUT.png
    grab-window.py --move DISPLAY PID X Y

The window is the largest one whose _NET_WM_PID is PID among the top-level windows of DISPLAY's
screen; without one, a picture is of the whole screen. A window that another covers shows black
where it is covered. Only libX11 (through ctypes) and the standard library, so it needs no
imaging package.
"""
import ctypes
import ctypes.util
import struct
import sys
import zlib

ZPIXMAP = 2
XA_CARDINAL = 6


class XImage(ctypes.Structure):
    # The leading fields of Xlib's XImage, as far as the pixels need.
    _fields_ = [
        ("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int), ("format", ctypes.c_int),
        ("data", ctypes.POINTER(ctypes.c_ubyte)), ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
        ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int),
        ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int), ("red_mask", ctypes.c_ulong),
        ("green_mask", ctypes.c_ulong), ("blue_mask", ctypes.c_ulong),
    ]


def load_x11():
    x = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11") or "libX11.so.6")
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XDefaultRootWindow.restype = ctypes.c_ulong
    x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x.XInternAtom.restype = ctypes.c_ulong
    x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong),
                             ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)), ctypes.POINTER(ctypes.c_uint)]
    x.XGetWindowProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long, ctypes.c_long, ctypes.c_int,
                                     ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_int),
                                     ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong),
                                     ctypes.POINTER(ctypes.POINTER(ctypes.c_ubyte))]
    x.XGetGeometry.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong)] + \
        [ctypes.POINTER(ctypes.c_int)] * 2 + [ctypes.POINTER(ctypes.c_uint)] * 4
    x.XGetImage.restype = ctypes.POINTER(XImage)
    x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint, ctypes.c_uint,
                            ctypes.c_ulong, ctypes.c_int]
    return x


def window_pid(x, display, window, atom):
    kind, fmt = ctypes.c_ulong(), ctypes.c_int()
    count, after = ctypes.c_ulong(), ctypes.c_ulong()
    data = ctypes.POINTER(ctypes.c_ubyte)()
    if x.XGetWindowProperty(display, window, atom, 0, 1, 0, XA_CARDINAL, ctypes.byref(kind), ctypes.byref(fmt),
                            ctypes.byref(count), ctypes.byref(after), ctypes.byref(data)) != 0 or count.value < 1:
        return None
    return ctypes.cast(data, ctypes.POINTER(ctypes.c_ulong))[0]  # format 32 comes as longs


def size_of(x, display, window):
    root, px, py = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_int()
    w, h, border, depth = ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint()
    if not x.XGetGeometry(display, window, ctypes.byref(root), ctypes.byref(px), ctypes.byref(py), ctypes.byref(w), ctypes.byref(h),
                          ctypes.byref(border), ctypes.byref(depth)):
        return 0, 0
    return w.value, h.value


def find_window(x, display, root, pid):
    atom = x.XInternAtom(display, b"_NET_WM_PID", 0)
    parent, top = ctypes.c_ulong(), ctypes.c_ulong()
    children, n = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
    if not x.XQueryTree(display, root, ctypes.byref(top), ctypes.byref(parent), ctypes.byref(children), ctypes.byref(n)):
        return None
    best, area = None, 0
    for i in range(n.value):
        w = children[i]
        if window_pid(x, display, w, atom) != pid:
            continue
        width, height = size_of(x, display, w)
        if width * height > area:
            best, area = w, width * height
    return best


def write_png(path, width, height, rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + row for row in rows)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 6)))
        f.write(chunk(b"IEND", b""))


def move(name, pid, to_x, to_y):
    x = load_x11()
    x.XMoveWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int]
    x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    display = x.XOpenDisplay(name.encode())
    if not display:
        sys.exit("grab-window.py: cannot open the display " + name)
    window = find_window(x, display, x.XDefaultRootWindow(display), pid)
    if not window:
        sys.exit("grab-window.py: no window of %d on %s" % (pid, name))
    x.XMoveWindow(display, window, to_x, to_y)
    x.XSync(display, 0)
    print("moved the window of %d to %d,%d" % (pid, to_x, to_y))


def main():
    if len(sys.argv) == 6 and sys.argv[1] == "--move":
        move(sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5]))
        return
    if len(sys.argv) != 4:
        sys.exit("usage: grab-window.py DISPLAY PID OUT.png | --move DISPLAY PID X Y")
    name, pid, out = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    x = load_x11()
    display = x.XOpenDisplay(name.encode())
    if not display:
        sys.exit("grab-window.py: cannot open the display " + name)
    root = x.XDefaultRootWindow(display)
    window = find_window(x, display, root, pid) or root
    width, height = size_of(x, display, window)
    image = x.XGetImage(display, window, 0, 0, width, height, 0xFFFFFFFF, ZPIXMAP)
    if not image:
        sys.exit("grab-window.py: no picture of the window of %d" % pid)
    im = image.contents
    if im.bits_per_pixel != 32 or im.red_mask != 0xFF0000 or im.blue_mask != 0xFF:
        sys.exit("grab-window.py: pixels of %d bits (red mask %x) are not read here" % (im.bits_per_pixel, im.red_mask))
    data = ctypes.string_at(im.data, im.bytes_per_line * im.height)
    rows = []
    for y in range(im.height):
        line = data[y * im.bytes_per_line:y * im.bytes_per_line + 4 * im.width]
        # Blue, green, red, unused in memory: red, green, blue for the PNG.
        rgb = bytearray(3 * im.width)
        rgb[0::3], rgb[1::3], rgb[2::3] = line[2::4], line[1::4], line[0::4]
        rows.append(bytes(rgb))
    write_png(out, im.width, im.height, rows)
    print("%s: %dx%d, %s" % (out, im.width, im.height, "window of %d" % pid if window != root else "the whole screen"))


if __name__ == "__main__":
    main()
