#!/usr/bin/env python3
"""Proposes figures for the graded collection, in the figure tool's text format.

Families: rectangles, frames, crosses, stairs, pyramids, diamonds, rectangles with
symmetric notches, letters and digits of a 3 x 5 font drawn at several stroke sizes, and
figures grown at random with a mirror or a half-turn symmetry. The figure tool solves
them; choose.py keeps the solvable ones, one of each shape, spread over the IQs.
Deterministic: the same seed gives the same file.
"""
import random
import sys

GRID = 20


def norm(cells):
    mx = min(x for x, _ in cells)
    my = min(y for _, y in cells)
    return frozenset((x - mx, y - my) for x, y in cells)


def size(cells):
    return (max(x for x, _ in cells) + 1, max(y for _, y in cells) + 1)


def connected(cells):
    cells = set(cells)
    if not cells:
        return False
    start = next(iter(cells))
    seen = {start}
    todo = [start]
    while todo:
        x, y = todo.pop()
        for d in ((1, 0), (-1, 0), (0, 1), (0, -1)):
            c = (x + d[0], y + d[1])
            if c in cells and c not in seen:
                seen.add(c)
                todo.append(c)
    return len(seen) == len(cells)


def rect(w, h, x0=0, y0=0):
    return {(x0 + x, y0 + y) for x in range(w) for y in range(h)}


FONT = {  # 3 x 5, rows top to bottom
    'А': ['###', '#.#', '###', '#.#', '#.#'], 'Б': ['###', '#..', '###', '#.#', '###'],
    'В': ['##.', '#.#', '##.', '#.#', '##.'], 'Г': ['###', '#..', '#..', '#..', '#..'],
    'Е': ['###', '#..', '##.', '#..', '###'], 'З': ['##.', '..#', '.#.', '..#', '##.'],
    'И': ['#.#', '#.#', '#.#', '##.', '#.#'], 'К': ['#.#', '##.', '#..', '##.', '#.#'],
    'Л': ['.##', '#.#', '#.#', '#.#', '#.#'], 'Н': ['#.#', '#.#', '###', '#.#', '#.#'],
    'О': ['###', '#.#', '#.#', '#.#', '###'], 'П': ['###', '#.#', '#.#', '#.#', '#.#'],
    'Р': ['###', '#.#', '###', '#..', '#..'], 'С': ['###', '#..', '#..', '#..', '###'],
    'Т': ['###', '.#.', '.#.', '.#.', '.#.'], 'У': ['#.#', '#.#', '###', '..#', '###'],
    'Х': ['#.#', '#.#', '.#.', '#.#', '#.#'], 'Ц': ['#.#', '#.#', '#.#', '###', '..#'],
    'Ч': ['#.#', '#.#', '###', '..#', '..#'], 'Ш': ['#.#', '#.#', '#.#', '#.#', '###'],
    'Э': ['##.', '..#', '.##', '..#', '##.'], 'Ь': ['#..', '#..', '###', '#.#', '###'],
    'Я': ['###', '#.#', '###', '.##', '#.#'], 'Д': ['.#.', '#.#', '#.#', '###', '#.#'],
    'Ж': ['#.#', '#.#', '.#.', '#.#', '#.#'], 'Ю': ['#.#', '###', '###', '#.#', '#.#'],
    '0': ['###', '#.#', '#.#', '#.#', '###'], '1': ['.#.', '##.', '.#.', '.#.', '###'],
    '2': ['###', '..#', '###', '#..', '###'], '3': ['###', '..#', '.##', '..#', '###'],
    '4': ['#.#', '#.#', '###', '..#', '..#'], '5': ['###', '#..', '###', '..#', '###'],
    '6': ['###', '#..', '###', '#.#', '###'], '7': ['###', '..#', '.#.', '.#.', '.#.'],
    '8': ['###', '#.#', '###', '#.#', '###'], '9': ['###', '#.#', '###', '..#', '###'],
}


def glyph(rows, sx, sy):
    cells = set()
    for y, row in enumerate(rows):
        for x, ch in enumerate(row):
            if ch == '#':
                for a in range(sx):
                    for b in range(sy):
                        cells.add((x * sx + a, y * sy + b))
    return cells


def proposals(rng):
    out = []  # (family, name, cells)

    def add(family, name, cells):
        if not cells:
            return
        cells = norm(cells)
        n, r = divmod(len(cells), 5)
        w, h = size(cells)
        if r == 0 and 2 <= n <= 12 and w <= GRID and h <= GRID and connected(cells):
            out.append((family, name, cells))

    for w in range(1, 21):
        for h in range(w, 21):
            add('rectangle', f'{w}x{h}', rect(w, h))
    # Frames: a rectangle with a rectangular hole, walls of equal or mixed thickness.
    for w in range(3, 13):
        for h in range(3, 13):
            for t in (1, 2):
                for u in (1, 2):
                    if w - 2 * t >= 1 and h - 2 * u >= 1:
                        add('frame', f'frame {w}x{h}', rect(w, h) - rect(w - 2 * t, h - 2 * u, t, u))
    # Crosses and plus signs: arms of thickness t and length a, b.
    for t in range(1, 5):
        for a in range(1, 7):
            for b in range(1, 7):
                c = rect(t, t, a, b) | rect(a * 2 + t, t, 0, b) | rect(t, b * 2 + t, a, 0)
                add('cross', f'cross {t}/{a}/{b}', c)
                c2 = rect(a * 2 + t, t, 0, 0) | rect(t, b + t, a, 0)
                add('tee', f'tee {t}/{a}/{b}', c2)
    # Stairs and pyramids.
    for step in range(1, 5):
        for k in range(2, 10):
            for th in (1, 2, 3):
                s = set()
                for i in range(k):
                    s |= rect(step * (i + 1), th, 0, th * i)
                add('stairs', f'stairs {step}/{k}/{th}', s)
                p = set()
                for i in range(k):
                    p |= rect(step * 2 * i + 1 + (th - 1), 1, step * (k - 1 - i), i)
                add('pyramid', f'pyramid {step}/{k}/{th}', p)
    for r in range(2, 8):
        for base in (0, 1, 2):
            d = set()
            for y in range(-r, r + 1):
                span = r - abs(y)
                d |= {(x, y) for x in range(-span, span + 1 + base)}
            add('diamond', f'diamond {r}/{base}', d)
    # Rectangles with symmetric notches: corners, middles of the sides, the centre.
    for w in range(3, 13):
        for h in range(3, 13):
            full = rect(w, h)
            corners = [(0, 0), (w - 1, 0), (0, h - 1), (w - 1, h - 1)]
            mids = [(w // 2, 0), (w // 2, h - 1)] if w % 2 else [(w // 2 - 1, 0), (w // 2, 0), (w // 2 - 1, h - 1), (w // 2, h - 1)]
            sides = [(0, h // 2), (w - 1, h // 2)] if h % 2 else [(0, h // 2 - 1), (0, h // 2), (w - 1, h // 2 - 1), (w - 1, h // 2)]
            centre = {(x, y) for x in range((w - 1) // 2, w // 2 + 1) for y in range((h - 1) // 2, h // 2 + 1)}
            parts = [set(corners), set(mids), set(sides), centre]
            for mask in range(1, 16):
                cut = set()
                for i in range(4):
                    if mask >> i & 1:
                        cut |= parts[i]
                add('notched', f'notched {w}x{h}/{mask}', full - cut)
    for ch, rows in FONT.items():
        for sx in (1, 2, 3, 4):
            for sy in (1, 2, 3, 4):
                add('letter', f'{ch} {sx}x{sy}', glyph(rows, sx, sy))
    # Grown shapes with a mirror or half-turn symmetry, from compact to stringy.
    for n in range(2, 13):
        for trial in range(400 if n > 4 else 1500):
            sym = rng.choice(('mirror', 'turn', 'both') if n > 3 else ('mirror', 'turn', 'none'))
            bias = rng.random() * 2 - 0.5
            target = 5 * n
            cells = set()
            m = rng.choice((18, 19))  # the mirror runs through a column of cells or between two

            def orbit(c):
                x, y = c
                o = {(x, y)}
                if sym in ('mirror', 'both'):
                    o |= {(m - x, y) for x, y in list(o)}
                if sym in ('turn', 'both'):
                    o |= {(m - x, m - y) for x, y in list(o)}
                if sym == 'both':
                    o |= {(x, m - y) for x, y in list(o)}
                return o

            cells |= orbit((9, 9))
            guard = 0
            while len(cells) < target and guard < 500:
                guard += 1
                frontier = set()
                for x, y in cells:
                    for d in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                        c = (x + d[0], y + d[1])
                        if 0 <= c[0] < 20 and 0 <= c[1] < 20 and c not in cells:
                            frontier.add(c)
                scored = []
                for c in frontier:
                    o = orbit(c)
                    if len(cells) + len(o) > target:
                        continue
                    nb = sum((c[0] + d[0], c[1] + d[1]) in cells for d in ((1, 0), (-1, 0), (0, 1), (0, -1)))
                    scored.append((nb * bias + rng.random(), sorted(c), o))
                if not scored:
                    break
                scored.sort(key=lambda s: (s[0], s[1]), reverse=True)
                cells |= scored[0][2]
            if len(cells) == target:
                add('grown', f'grown {sym}', cells)
    return out


def main():
    rng = random.Random(int(sys.argv[1]) if len(sys.argv) > 1 else 1)
    seen = set()
    for family, name, cells in proposals(rng):
        if cells in seen:
            continue
        seen.add(cells)
        w, h = size(cells)
        print(f'; {family}: {name}')
        print(f'figure {len(cells) // 5} ? Квадрелло')
        for y in range(h):
            print(''.join('#' if (x, y) in cells else '.' for x in range(w)))
        print()


if __name__ == '__main__':
    main()
