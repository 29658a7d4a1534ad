#!/usr/bin/env python3
"""Draws a contact sheet of a figure text file: rows of at most 15 figures per piece count,
in IQ order, each with its stored answer (pieces parted by black seams) and its IQ below
it; the piece count stands at the left of its first row.

sheet.py FIGURES.txt OUT.png
"""
import struct
import sys
import zlib

sys.path.insert(0, __import__('os').path.dirname(__file__))
from choose import parse  # noqa: E402
from propose import FONT  # noqa: E402

CELL = 5
BOX = 20 * CELL + 8
LABEL = 10
GREY = (170, 170, 170)
BLACK = (0, 0, 0)
BLUE = (28, 28, 142)
LIGHT = (85, 85, 255)
YELLOW = (255, 255, 85)
DARK = (85, 85, 85)


def write_png(path, w, h, pix):
    raw = b''.join(b'\0' + bytes(c for p in pix[y * w:(y + 1) * w] for c in p) for y in range(h))

    def chunk(t, d):
        return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)

    with open(path, 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 2, 0, 0, 0))
                + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


def main():
    figs = parse(sys.argv[1])
    rows = {}
    for _, header, cells, answer in figs:
        n, iq = int(header.split()[1]), int(header.split()[2])
        rows.setdefault(n, []).append((iq, cells, answer))
    per_row = 15
    lines = [(n, k) for n in sorted(rows) for k in range(0, len(rows[n]), per_row)]
    w = 40 + per_row * BOX
    h = len(lines) * (BOX + LABEL) + 10
    pix = [GREY] * (w * h)

    def put(x, y, c):
        if 0 <= x < w and 0 <= y < h:
            pix[y * w + x] = c

    def text(x, y, s, c, scale=1):
        for ch in s:
            g = FONT.get(ch)
            if g:
                for gy, r in enumerate(g):
                    for gx, b in enumerate(r):
                        if b == '#':
                            for a in range(scale):
                                for bb in range(scale):
                                    put(x + gx * scale + a, y + gy * scale + bb, c)
            x += 4 * scale

    for ri, (n, start) in enumerate(lines):
        y0 = 5 + ri * (BOX + LABEL)
        if start == 0:
            text(6, y0 + BOX // 2 - 10, str(n), BLACK, 4)
        ordered = sorted(rows[n], key=lambda f: f[0])[start:start + per_row]
        for k, (iq, cells, answer) in enumerate(ordered):
            x0 = 40 + k * BOX
            for yy in range(BOX - 4):
                for xx in range(BOX - 4):
                    put(x0 + xx, y0 + yy, BLACK)
            fw = max(len(r) for r in cells)
            fh = len(cells)
            ox = x0 + 2 + (20 - fw) * CELL // 2
            oy = y0 + 2 + (20 - fh) * CELL // 2
            letter = {}
            for y, r in enumerate(answer or cells):
                for x, ch in enumerate(r):
                    if ch not in '.':
                        letter[(x, y)] = ch
            for (x, y), ch in letter.items():
                for a in range(CELL):
                    for b in range(CELL):
                        edge = (a == CELL - 1 and letter.get((x + 1, y), ch) != ch) or \
                               (b == CELL - 1 and letter.get((x, y + 1), ch) != ch)
                        put(ox + x * CELL + a, oy + y * CELL + b, BLACK if edge else BLUE)
                # a light top-left edge where the piece begins, as on the board
                for a in range(CELL):
                    if (x, y - 1) not in letter or letter[(x, y - 1)] != ch:
                        put(ox + x * CELL + a, oy + y * CELL, LIGHT)
                    if (x - 1, y) not in letter or letter[(x - 1, y)] != ch:
                        put(ox + x * CELL, oy + y * CELL + a, LIGHT)
            text(x0 + 2, y0 + BOX - 3, str(iq), DARK)
    write_png(sys.argv[2], w, h, pix)


if __name__ == '__main__':
    main()
