#!/usr/bin/env python3
"""Draws the program icon (a quill over a page of text) and writes res/quillet.ico.

The icon holds eight images: 16, 24, 32 and 48 pixels square, each in 256
colours (8-bit palette with an AND mask) and in full colour (32-bit BGRA, but
24-bit for the 32-pixel image). Only the standard library is used.

Usage: make_icon.py [OUTPUT]   (default: quillet.ico beside this script)
"""
import math
import os
import struct
import sys

SIZES_AND_DEPTHS = [
    (16, 8), (16, 32),
    (24, 8), (24, 32),
    (32, 8), (32, 24),
    (48, 8), (48, 32),
]

SUPERSAMPLE = 4

PAGE = (255, 255, 255)
PAGE_EDGE = (96, 104, 120)
FOLD = (210, 216, 228)
TEXT_LINE = (70, 80, 100)
QUILL_VANE = (40, 120, 200)
QUILL_VANE_DARK = (24, 80, 150)
QUILL_SHAFT = (235, 240, 250)
NIB = (60, 50, 40)


# --- shapes, in a unit square with y growing downwards -----------------------

def in_polygon(x, y, points):
    inside = False
    j = len(points) - 1
    for i, (xi, yi) in enumerate(points):
        xj, yj = points[j]
        if (yi > y) != (yj > y):
            if x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                inside = not inside
        j = i
    return inside


def in_rect(x, y, left, top, right, bottom):
    return left <= x < right and top <= y < bottom


# The quill lies along a line from its nib (lower left) to its top (upper right).
NIB_TIP = (0.30, 0.86)
QUILL_TOP = (0.93, 0.10)
QUILL_DIR = (QUILL_TOP[0] - NIB_TIP[0], QUILL_TOP[1] - NIB_TIP[1])
QUILL_LEN = math.hypot(*QUILL_DIR)
QUILL_UNIT = (QUILL_DIR[0] / QUILL_LEN, QUILL_DIR[1] / QUILL_LEN)
QUILL_NORMAL = (-QUILL_UNIT[1], QUILL_UNIT[0])


def quill_coords(x, y):
    """Position along the quill (0 at the nib, 1 at the top) and signed distance across it."""
    dx, dy = x - NIB_TIP[0], y - NIB_TIP[1]
    along = (dx * QUILL_UNIT[0] + dy * QUILL_UNIT[1]) / QUILL_LEN
    across = dx * QUILL_NORMAL[0] + dy * QUILL_NORMAL[1]
    return along, across


def quill_colour(x, y):
    along, across = quill_coords(x, y)
    if along < 0.0 or along > 1.0:
        return None
    if along < 0.16:
        # The nib: a narrow wedge widening from the tip.
        if abs(across) <= 0.012 + along * 0.28:
            return NIB
        return None
    # The vane: widest a little above its middle, pointed at both ends.
    t = (along - 0.16) / 0.84
    half_width = 0.13 * math.sin(math.pi * min(1.0, t * 1.05)) ** 0.8
    if abs(across) > half_width:
        return None
    if abs(across) < 0.014 and along < 0.97:
        return QUILL_SHAFT
    # Light and dark barbs: slanted stripes along the vane.
    stripe = (along * 9.0 + across * 6.0) % 1.0
    return QUILL_VANE_DARK if stripe < 0.18 else QUILL_VANE


PAGE_BOX = (0.10, 0.06, 0.74, 0.94)
FOLD_SIZE = 0.16
TEXT_LINES = [(0.26, 0.52), (0.38, 0.58), (0.50, 0.48), (0.62, 0.56), (0.74, 0.40)]


def page_colour(x, y):
    left, top, right, bottom = PAGE_BOX
    fold_corner = [(right - FOLD_SIZE, top), (right, top + FOLD_SIZE), (right - FOLD_SIZE, top + FOLD_SIZE)]
    outline = [(left, top), (right - FOLD_SIZE, top), (right, top + FOLD_SIZE), (right, bottom), (left, bottom)]
    if not in_polygon(x, y, outline):
        return None
    edge = 0.035
    inner = [(left + edge, top + edge), (right - FOLD_SIZE - edge * 0.4, top + edge),
             (right - edge, top + FOLD_SIZE + edge * 0.4), (right - edge, bottom - edge),
             (left + edge, bottom - edge)]
    if not in_polygon(x, y, inner):
        return PAGE_EDGE
    if in_polygon(x, y, fold_corner):
        return FOLD
    for line_y, line_right in TEXT_LINES:
        if in_rect(x, y, left + 0.08, line_y, line_right, line_y + 0.05):
            return TEXT_LINE
    return PAGE


def sample(x, y):
    """Colour at a point of the unit square, or None where the icon is transparent."""
    colour = quill_colour(x, y)
    if colour is not None:
        return colour
    return page_colour(x, y)


def render(size):
    """Rows of (r, g, b, a) pixels, top row first, anti-aliased by supersampling."""
    rows = []
    n = SUPERSAMPLE
    for py in range(size):
        row = []
        for px in range(size):
            r = g = b = hits = 0
            for sy in range(n):
                for sx in range(n):
                    c = sample((px + (sx + 0.5) / n) / size, (py + (sy + 0.5) / n) / size)
                    if c is not None:
                        r += c[0]
                        g += c[1]
                        b += c[2]
                        hits += 1
            if hits == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append((r // hits, g // hits, b // hits, hits * 255 // (n * n)))
        rows.append(row)
    return rows


# --- the 256-colour palette: a 6x6x6 colour cube and a grey ramp -----------------

CUBE_LEVELS = [0, 51, 102, 153, 204, 255]


def build_palette():
    palette = [(r, g, b) for r in CUBE_LEVELS for g in CUBE_LEVELS for b in CUBE_LEVELS]
    grey_count = 256 - len(palette)
    palette += [(v, v, v) for v in (round(i * 255 / (grey_count - 1)) for i in range(grey_count))]
    return palette


PALETTE = build_palette()


def nearest_index(rgb, cache={}):
    if rgb not in cache:
        cache[rgb] = min(range(len(PALETTE)),
                         key=lambda i: sum((a - b) ** 2 for a, b in zip(PALETTE[i], rgb)))
    return cache[rgb]


# --- BMP and ICO encoding --------------------------------------------------------

def padded(row_bytes):
    return row_bytes + b"\0" * (-len(row_bytes) % 4)


def and_mask(pixels):
    """1 bit per pixel, set where the pixel is transparent; rows bottom-up."""
    out = b""
    for row in reversed(pixels):
        bits = bytearray((len(row) + 7) // 8)
        for x, (_, _, _, a) in enumerate(row):
            if a < 128:
                bits[x // 8] |= 0x80 >> (x % 8)
        out += padded(bytes(bits))
    return out


def colour_bits(pixels, depth):
    out = b""
    for row in reversed(pixels):
        line = bytearray()
        for r, g, b, a in row:
            if depth == 32:
                line += bytes((b, g, r, a))
            elif depth == 24:
                line += bytes((b, g, r)) if a >= 128 else b"\0\0\0"
            else:
                line.append(nearest_index((r, g, b)) if a >= 128 else 0)
        out += padded(bytes(line))
    return out


def image_entry(size, depth):
    pixels = render(size)
    xor = colour_bits(pixels, depth)
    mask = and_mask(pixels)
    palette = b""
    if depth == 8:
        palette = b"".join(bytes((b, g, r, 0)) for r, g, b in PALETTE)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, depth, 0,
                         len(xor) + len(mask), 0, 0, 256 if depth == 8 else 0, 0)
    return header + palette + xor + mask


def build_ico():
    images = [(size, depth, image_entry(size, depth)) for size, depth in SIZES_AND_DEPTHS]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, depth, data in images:
        out += struct.pack("<BBBBHHII", size, size, 0, 0, 1, depth, len(data), offset)
        offset += len(data)
    return out + b"".join(data for _, _, data in images)


def main():
    target = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "quillet.ico")
    with open(target, "wb") as f:
        f.write(build_ico())


if __name__ == "__main__":
    main()
