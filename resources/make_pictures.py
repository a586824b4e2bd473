#!/usr/bin/env python3
"""Draws sumDesk's two pictures, with nothing but Python's standard library.

    calc.png    256x256 RGBA, the program's icon: a desk calculator with a
                paper tape coming out of its top.
    paypal.gif  390x38, the "Donate" button picture.

Run from anywhere:  python3 resources/make_pictures.py
The files are written next to this script.

Shapes are described by signed distance functions (negative inside), so every
edge gets one pixel of anti-aliasing for free. The PNG and GIF writers are the
small ones at the bottom of this file.
"""

import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


# --------------------------------------------------------------------------
# Colours and a canvas
# --------------------------------------------------------------------------

def hex_rgb(text):
    text = text.lstrip("#")
    return tuple(int(text[i:i + 2], 16) / 255.0 for i in (0, 2, 4))


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def clamp(v, lo=0.0, hi=1.0):
    return lo if v < lo else hi if v > hi else v


class Canvas:
    """Premultiplied RGBA floats, painted with the usual "over" operator."""

    def __init__(self, width, height, background=None):
        self.w, self.h = width, height
        if background is None:
            self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(width * height)]
        else:
            r, g, b = background
            self.px = [[r, g, b, 1.0] for _ in range(width * height)]

    def fill(self, sdf, bbox, colour, alpha=1.0, soft=0.0):
        """Paints where sdf < 0. colour is an (r, g, b) or a function of (x, y).
        soft > 0 blurs the edge over that many pixels (for shadows)."""
        x0, y0, x1, y1 = bbox
        pad = int(math.ceil(soft)) + 2
        x0 = max(0, int(math.floor(x0)) - pad)
        y0 = max(0, int(math.floor(y0)) - pad)
        x1 = min(self.w, int(math.ceil(x1)) + pad)
        y1 = min(self.h, int(math.ceil(y1)) + pad)
        const = None if callable(colour) else colour
        for y in range(y0, y1):
            cy = y + 0.5
            row = y * self.w
            for x in range(x0, x1):
                cx = x + 0.5
                d = sdf(cx, cy)
                if soft > 0:
                    t = clamp((soft - d) / (2 * soft))
                    cov = t * t * (3 - 2 * t)
                else:
                    cov = clamp(0.5 - d)
                if cov <= 0:
                    continue
                a = cov * alpha
                r, g, b = const if const else colour(cx, cy)
                p = self.px[row + x]
                k = 1 - a
                p[0] = r * a + p[0] * k
                p[1] = g * a + p[1] * k
                p[2] = b * a + p[2] * k
                p[3] = a + p[3] * k

    def rgba8(self, x, y):
        r, g, b, a = self.px[y * self.w + x]
        if a <= 0:
            return (0, 0, 0, 0)
        return tuple(int(round(clamp(c / a) * 255)) for c in (r, g, b)) + (int(round(a * 255)),)


# --------------------------------------------------------------------------
# Shapes (signed distance functions)
# --------------------------------------------------------------------------

def rounded_rect(x0, y0, x1, y1, radius):
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    hx, hy = (x1 - x0) / 2 - radius, (y1 - y0) / 2 - radius

    def sdf(x, y):
        qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
        outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
        return outside + min(max(qx, qy), 0.0) - radius

    return sdf, (x0, y0, x1, y1)


def capsule(ax, ay, bx, by, radius):
    """A line from a to b with round ends."""
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy or 1e-9

    def sdf(x, y):
        t = clamp(((x - ax) * dx + (y - ay) * dy) / length2)
        return math.hypot(x - ax - t * dx, y - ay - t * dy) - radius

    bbox = (min(ax, bx) - radius, min(ay, by) - radius, max(ax, bx) + radius, max(ay, by) + radius)
    return sdf, bbox


def circle(cx, cy, radius):
    return (lambda x, y: math.hypot(x - cx, y - cy) - radius), (cx - radius, cy - radius, cx + radius, cy + radius)


def heart(cx, cy, size):
    """The classic heart curve (x^2 + y^2 - 1)^3 = x^2 y^3, scaled to about size
    pixels across; its value over its gradient stands in for the distance."""
    def f(u, v):
        return (u * u + v * v - 1) ** 3 - u * u * v ** 3

    def sdf(x, y):
        u, v = (x - cx) / size * 1.8, -(y - cy) / size * 1.8 + 0.1
        e = 1e-3
        value = f(u, v)
        gu = (f(u + e, v) - f(u - e, v)) / (2 * e)
        gv = (f(u, v + e) - f(u, v - e)) / (2 * e)
        return value / (math.hypot(gu, gv) + 1e-6) * size / 1.8

    return sdf


def union(*shapes):
    sdfs = [s for s, _ in shapes]
    boxes = [b for _, b in shapes]
    bbox = (min(b[0] for b in boxes), min(b[1] for b in boxes),
            max(b[2] for b in boxes), max(b[3] for b in boxes))
    return (lambda x, y: min(f(x, y) for f in sdfs)), bbox


def vertical_gradient(top, bottom, y0, y1):
    return lambda x, y: mix(top, bottom, clamp((y - y0) / (y1 - y0)))


# Seven-segment digits: which of the segments a..g each character lights.
SEGMENTS = {
    "0": "abcdef", "1": "bc", "2": "abdeg", "3": "abcdg", "4": "bcfg",
    "5": "acdfg", "6": "acdefg", "7": "abc", "8": "abcdefg", "9": "abcdfg",
    "-": "g",
}


def seven_segment(ch, x, y, w, h, thick):
    """The lit segments of one digit in the box (x, y, w, h), as capsules."""
    r = thick / 2
    inset = thick * 0.7
    left, right = x + r, x + w - r
    top, mid, bottom = y + r, y + h / 2, y + h - r
    lines = {
        "a": (left + inset, top, right - inset, top),
        "b": (right, top + inset, right, mid - inset),
        "c": (right, mid + inset, right, bottom - inset),
        "d": (left + inset, bottom, right - inset, bottom),
        "e": (left, mid + inset, left, bottom - inset),
        "f": (left, top + inset, left, mid - inset),
        "g": (left + inset, mid, right - inset, mid),
    }
    return [capsule(*lines[s], r) for s in SEGMENTS[ch]]


# --------------------------------------------------------------------------
# calc.png
# --------------------------------------------------------------------------

def draw_calculator():
    c = Canvas(256, 256)

    # Shadow under the body.
    shadow, box = rounded_rect(26, 60, 230, 250, 28)
    c.fill(shadow, box, (0, 0, 0), alpha=0.45, soft=5)

    # Body: a dark case with a slightly lighter rim.
    body, box = rounded_rect(22, 52, 234, 244, 26)
    c.fill(body, box, vertical_gradient(hex_rgb("#56606e"), hex_rgb("#2b313a"), 52, 244))
    inner, box = rounded_rect(25, 55, 231, 241, 23)
    c.fill(inner, box, vertical_gradient(hex_rgb("#414a57"), hex_rgb("#232830"), 55, 241))

    # The slot the tape comes out of.
    slot, box = rounded_rect(74, 60, 182, 67, 3.5)
    c.fill(slot, box, hex_rgb("#111419"))

    # Paper tape, torn at the top, rolled out of the slot.
    tx0, tx1, tape_bottom = 84, 172, 64

    def torn_top(x):
        phase = ((x - tx0) / 8.0) % 1.0
        return 4 + 4.5 * abs(phase - 0.5) * 2

    rect, _ = rounded_rect(tx0, -10, tx1, tape_bottom, 1)
    tape_sdf = lambda x, y: max(rect(x, y), (torn_top(x) - y) * 0.7)
    c.fill(tape_sdf, (tx0, 0, tx1, tape_bottom), hex_rgb("#b9b2a0"))
    c.fill(lambda x, y: tape_sdf(x, y) + 1.0, (tx0, 0, tx1, tape_bottom),
           lambda x, y: mix(hex_rgb("#fffdf6"), hex_rgb("#e8e2d2"), clamp((y - 40) / 24)))
    # Its printed lines: entries right-aligned, a rule, then the total.
    ink = hex_rgb("#8a8f99")
    for y, x_start, mark in ((16, 132, "+"), (26, 122, "+"), (36, 138, "-")):
        bar, box = rounded_rect(x_start, y - 1.6, 164, y + 1.6, 1.6)
        c.fill(bar, box, ink)
        sign, box = capsule(92, y, 98, y, 1.3)
        c.fill(sign, box, ink)
        if mark == "+":
            sign, box = capsule(95, y - 2.6, 95, y + 2.6, 1.3)
            c.fill(sign, box, ink)
    rule, box = rounded_rect(118, 43, 164, 44.4, 0.7)
    c.fill(rule, box, ink)
    total, box = rounded_rect(116, 49, 164, 53.4, 2.2)
    c.fill(total, box, hex_rgb("#4b515c"))
    # A faint shade where the paper enters the slot.
    shade, box = rounded_rect(tx0, 58, tx1, 66, 0)
    c.fill(shade, box, (0, 0, 0), alpha=0.25)

    # Display: a black window with light seven-segment digits.
    bezel, box = rounded_rect(40, 76, 216, 122, 10)
    c.fill(bezel, box, hex_rgb("#15181d"))
    glass, box = rounded_rect(44, 80, 212, 118, 7)
    c.fill(glass, box, vertical_gradient(hex_rgb("#0b0d10"), hex_rgb("#050607"), 80, 118))
    lit = hex_rgb("#b9f5d0")
    text, dw, gap = "1280.75", 16, 6
    x = 204
    for ch in reversed(text):
        if ch == ".":
            dot, box = circle(x - 3, 110.5, 2.2)
            c.fill(dot, box, lit)
            x -= 6
            continue
        x -= dw
        for seg, box in seven_segment(ch, x, 87, dw, 25, 3.4):
            c.fill(seg, box, lit)
        x -= gap
    glare, box = rounded_rect(46, 81, 210, 92, 6)
    c.fill(glare, box, (1, 1, 1), alpha=0.05)

    # Keys: 4 x 4, light grey with the operators in the right-hand column.
    labels = ["789/", "456*", "123-", "0.=+"]
    kx0, ky0, kw, kh, gx, gy = 40, 134, 38, 20, 8, 8
    grey_top, grey_bottom, grey_edge = hex_rgb("#f1f3f5"), hex_rgb("#d5d9de"), hex_rgb("#9aa1ab")
    op_top, op_bottom, op_edge = hex_rgb("#ffb347"), hex_rgb("#f08a1c"), hex_rgb("#a85a0c")
    key_ink, op_ink = hex_rgb("#3a404a"), hex_rgb("#ffffff")
    for row, line in enumerate(labels):
        for col, label in enumerate(line):
            x0 = kx0 + col * (kw + gx)
            y0 = ky0 + row * (kh + gy)
            is_op = col == 3 or label == "="
            top, bottom, edge = (op_top, op_bottom, op_edge) if is_op else (grey_top, grey_bottom, grey_edge)
            ink = op_ink if is_op else key_ink
            side, box = rounded_rect(x0, y0 + 1, x0 + kw, y0 + kh + 3, 6)
            c.fill(side, box, edge)
            cap, box = rounded_rect(x0, y0, x0 + kw, y0 + kh, 6)
            c.fill(cap, box, vertical_gradient(top, bottom, y0, y0 + kh))
            draw_key_label(c, label, x0 + kw / 2, y0 + kh / 2, ink)
    return c


def draw_key_label(c, label, cx, cy, ink):
    t = 1.1  # half the stroke width
    shapes = []
    if label.isdigit():
        shapes = seven_segment(label, cx - 4, cy - 6.5, 8, 13, 2.0)
    elif label == ".":
        shapes = [circle(cx, cy + 4, 1.8)]
    elif label == "+":
        shapes = [capsule(cx - 5, cy, cx + 5, cy, t), capsule(cx, cy - 5, cx, cy + 5, t)]
    elif label == "-":
        shapes = [capsule(cx - 5, cy, cx + 5, cy, t)]
    elif label == "*":
        shapes = [capsule(cx - 4, cy - 4, cx + 4, cy + 4, t), capsule(cx - 4, cy + 4, cx + 4, cy - 4, t)]
    elif label == "/":
        shapes = [capsule(cx - 5, cy, cx + 5, cy, t), circle(cx, cy - 4, 1.5), circle(cx, cy + 4, 1.5)]
    elif label == "=":
        shapes = [capsule(cx - 5, cy - 2.6, cx + 5, cy - 2.6, t), capsule(cx - 5, cy + 2.6, cx + 5, cy + 2.6, t)]
    for sdf, box in shapes:
        c.fill(sdf, box, ink)


# --------------------------------------------------------------------------
# paypal.gif
# --------------------------------------------------------------------------

# A small bold pixel font: just the letters of "Donate". Rows top to bottom,
# all glyphs sit on the same baseline (row 8); lower case starts at row 2.
GLYPHS = {
    "D": ["111111..",
          "1111111.",
          "11...111",
          "11....11",
          "11....11",
          "11....11",
          "11...111",
          "1111111.",
          "111111.."],
    "o": [".11111.",
          "1111111",
          "11...11",
          "11...11",
          "11...11",
          "1111111",
          ".11111."],
    "n": ["11.111.",
          "1111111",
          "111..11",
          "11...11",
          "11...11",
          "11...11",
          "11...11"],
    "a": [".11111.",
          "1111111",
          ".....11",
          ".111111",
          "11...11",
          "1111111",
          ".111.11"],
    "t": [".11...",
          ".11...",
          "11111.",
          "11111.",
          ".11...",
          ".11...",
          ".11...",
          ".11111",
          "..1111"],
    "e": [".11111.",
          "1111111",
          "11...11",
          "1111111",
          "11.....",
          "1111111",
          ".11111."],
}
GLYPH_HEIGHT = 9


def text_pixels(text, scale):
    """The set of lit pixels of text in the pixel font, and its size."""
    lit = set()
    x = 0
    for i, ch in enumerate(text):
        rows = GLYPHS[ch]
        top = GLYPH_HEIGHT - len(rows)
        for ry, row in enumerate(rows):
            for rx, bit in enumerate(row):
                if bit == "1":
                    for sy in range(scale):
                        for sx in range(scale):
                            lit.add(((x + rx) * scale + sx, (top + ry) * scale + sy))
        x += len(rows[0]) + 1
    return lit, ((x - 1) * scale, GLYPH_HEIGHT * scale)


def draw_donate_button():
    W, H = 390, 38
    backdrop = hex_rgb("#f0f0f0")  # what the rounded ends are smoothed against
    c = Canvas(W, H)

    outline, box = rounded_rect(0.5, 0.5, W - 0.5, H - 0.5, 18.5)
    c.fill(outline, box, hex_rgb("#d9a21b"))
    face, box = rounded_rect(1.6, 1.6, W - 1.6, H - 1.6, 17.4)
    c.fill(face, box, vertical_gradient(hex_rgb("#ffdc6e"), hex_rgb("#f7b52c"), 2, H - 2))
    shine, box = rounded_rect(8, 3, W - 8, 14, 6)
    c.fill(shine, box, (1, 1, 1), alpha=0.22)

    navy = hex_rgb("#1b3a7a")
    scale = 2
    lit, (tw, th) = text_pixels("Donate", scale)
    heart_w, space = 22, 10
    left = int((W - (heart_w + space + tw)) / 2)
    top = int((H - th) / 2)

    # A heart before the word.
    hx, hy = left + heart_w / 2, top + th / 2 - 1.5
    c.fill(heart(hx, hy, 15), (hx - 16, hy - 16, hx + 16, hy + 16), hex_rgb("#c8283c"))

    tx = left + heart_w + space
    text_sdf = lambda x, y: -1.0 if (int(x) - tx, int(y) - top) in lit else 1.0
    # A light line under each stroke for a pressed-in look, then the letters.
    c.fill(lambda x, y: text_sdf(x, y - 1), (tx, top, tx + tw, top + th + 1), (1, 0.93, 0.68), alpha=0.7)
    c.fill(text_sdf, (tx, top, tx + tw, top + th), navy)

    # Flatten onto the backdrop: nearly transparent pixels become transparent.
    pixels = []
    for y in range(H):
        for x in range(W):
            r, g, b, a = c.px[y * W + x]
            if a < 0.35:
                pixels.append(None)
            else:
                pixels.append(tuple(int(round(clamp(v + bb * (1 - a)) * 255))
                                    for v, bb in zip((r, g, b), backdrop)))
    return W, H, pixels


# --------------------------------------------------------------------------
# File writers
# --------------------------------------------------------------------------

def write_png(path, canvas):
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    raw = bytearray()
    for y in range(canvas.h):
        raw.append(0)  # no filter
        for x in range(canvas.w):
            raw.extend(canvas.rgba8(x, y))
    ihdr = struct.pack(">IIBBBBB", canvas.w, canvas.h, 8, 6, 0, 0, 0)  # 8-bit RGBA
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", ihdr))
        f.write(chunk(b"IDAT", zlib.compress(bytes(raw), 9)))
        f.write(chunk(b"IEND", b""))


def make_palette(pixels, room):
    """Up to room colours for pixels (None = transparent) and each pixel's index
    into them. Colours are merged on a coarser grid until they fit."""
    colours = [p for p in pixels if p is not None]
    step = 1
    while True:
        snapped = {tuple(min(255, (v // step) * step + step // 2) for v in p) for p in colours}
        if len(snapped) <= room:
            break
        step *= 2
    palette = sorted(snapped)
    lookup = {}
    indices = []
    for p in pixels:
        if p is None:
            indices.append(None)
            continue
        if p not in lookup:
            key = tuple(min(255, (v // step) * step + step // 2) for v in p)
            lookup[p] = palette.index(key)
        indices.append(lookup[p])
    return palette, indices


def lzw_encode(indices, min_code_size):
    """GIF's variable-width LZW, least significant bit first."""
    clear = 1 << min_code_size
    end = clear + 1
    out = bytearray()
    bit_buffer = 0
    bit_count = 0

    def emit(code, size):
        nonlocal bit_buffer, bit_count
        bit_buffer |= code << bit_count
        bit_count += size
        while bit_count >= 8:
            out.append(bit_buffer & 0xFF)
            bit_buffer >>= 8
            bit_count -= 8

    def reset():
        return {(None, i): i for i in range(clear)}, end + 1, min_code_size + 1

    table, next_code, size = reset()
    emit(clear, size)
    prefix = indices[0]
    for value in indices[1:]:
        key = (prefix, value)
        if key in table:
            prefix = table[key]
            continue
        emit(prefix, size)
        table[key] = next_code
        if next_code == (1 << size) and size < 12:
            size += 1
        next_code += 1
        if next_code == 4096:
            emit(clear, size)
            table, next_code, size = reset()
        prefix = value
    emit(prefix, size)
    # The reader adds one more entry after that last code and may widen its codes.
    if next_code == (1 << size) and size < 12:
        size += 1
    emit(end, size)
    if bit_count:
        out.append(bit_buffer & 0xFF)
    return bytes(out)


def write_gif(path, width, height, pixels):
    palette, indices = make_palette(pixels, 255)
    transparent = len(palette)
    palette.append((255, 255, 255))
    bits = max(1, (len(palette) - 1).bit_length())
    palette += [(0, 0, 0)] * ((1 << bits) - len(palette))
    indices = [transparent if i is None else i for i in indices]

    data = lzw_encode(indices, max(2, bits))
    with open(path, "wb") as f:
        f.write(b"GIF89a")
        f.write(struct.pack("<HHBBB", width, height, 0x80 | ((bits - 1) << 4) | (bits - 1), 0, 0))
        f.write(bytes(v for rgb in palette for v in rgb))
        # Graphic control extension: one transparent colour.
        f.write(struct.pack("<BBBBHBB", 0x21, 0xF9, 4, 0x01, 0, transparent, 0))
        f.write(struct.pack("<BHHHHB", 0x2C, 0, 0, width, height, 0))
        f.write(bytes([max(2, bits)]))
        for i in range(0, len(data), 255):
            block = data[i:i + 255]
            f.write(bytes([len(block)]) + block)
        f.write(b"\x00;")


def main():
    write_png(os.path.join(HERE, "calc.png"), draw_calculator())
    width, height, pixels = draw_donate_button()
    write_gif(os.path.join(HERE, "paypal.gif"), width, height, pixels)
    print("wrote calc.png and paypal.gif in", HERE)


if __name__ == "__main__":
    main()
