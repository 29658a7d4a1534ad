#!/usr/bin/env python3
"""Chooses the graded collection from solved proposals.

choose.py PROPOSALS SOLVED CLASSICS PER_COUNT > collection.txt

PROPOSALS: propose.py's output (its comments name each figure's family); SOLVED: what the
figure tool's solve made of it (figures with their answers and IQs); CLASSICS: an export
of the classic figures, which are not chosen again. For every piece count, figures of
one shape each (turned and mirrored counting as the same), PER_COUNT of them less the
classics of that count, spread over the IQs: the IQ range is cut into as many bands as
figures are wanted, and each band gives its most pleasant figure (rectangles and drawn
shapes before grown ones, grown ones with a symmetry before those without); bands left
empty are made up from the rest in turns over the IQs.
"""
import sys

PRIORITY = {'rectangle': 0, 'frame': 1, 'cross': 1, 'diamond': 1, 'pyramid': 1, 'stairs': 1,
            'letter': 1, 'tee': 2, 'notched': 2, 'grown': 3}


def parse(path):
    """(comment, header, rows, answer) for each figure."""
    out = []
    comment = ''
    cur = None
    for line in open(path, encoding='utf-8'):
        line = line.rstrip('\n')
        if line.startswith(';'):
            comment = line[1:].strip()
            continue
        if line.startswith('figure '):
            cur = [comment, line, [], []]
            out.append(cur)
            comment = ''
            continue
        if not line:
            cur = None
            continue
        if cur is None:
            continue
        if set(line) <= set('#.'):
            cur[2].append(line)
        else:
            cur[3].append(line)
    return out


def cells_of(rows):
    return frozenset((x, y) for y, r in enumerate(rows) for x, ch in enumerate(r) if ch == '#')


def canon(cells):
    best = None
    for t in range(8):
        pts = []
        for x, y in cells:
            if t & 1:
                x = -x
            if t & 2:
                y = -y
            if t & 4:
                x, y = y, x
            pts.append((x, y))
        mx = min(p[0] for p in pts)
        my = min(p[1] for p in pts)
        key = tuple(sorted((x - mx, y - my) for x, y in pts))
        if best is None or key < best:
            best = key
    return best


def main():
    proposals, solved, classics, per = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
    family = {}
    for comment, header, rows, _ in parse(proposals):
        family.setdefault(canon(cells_of(rows)), comment)
    taken = {canon(cells_of(rows)) for _, _, rows, _ in parse(classics)}
    classic_count = {}
    for _, header, _, _ in parse(classics):
        n = int(header.split()[1])
        classic_count[n] = classic_count.get(n, 0) + 1
    by_n = {}
    for _, header, rows, answer in parse(solved):
        key = canon(cells_of(rows))
        if key in taken:
            continue
        taken.add(key)
        n, iq = int(header.split()[1]), int(header.split()[2])
        fam = family.get(key, 'grown: none')
        rank = PRIORITY.get(fam.split(':')[0], 3) + (1 if fam.endswith('none') else 0)
        by_n.setdefault(n, []).append((iq, rank, fam, rows, answer))
    for n in sorted(by_n):
        pool = sorted(by_n[n], key=lambda f: (f[0], f[1], f[2]))
        want = max(per - classic_count.get(n, 0), 20 - classic_count.get(n, 0), 0)
        chosen = []
        if len(pool) <= want:
            chosen = pool
        else:
            lo, hi = pool[0][0], pool[-1][0]
            used = set()
            for b in range(want):
                a = lo + (hi - lo + 1) * b / want
                z = lo + (hi - lo + 1) * (b + 1) / want
                band = [i for i, f in enumerate(pool) if a <= f[0] < z and i not in used]
                if band:
                    i = min(band, key=lambda i: (pool[i][1], pool[i][0], pool[i][2]))
                    used.add(i)
            # The rest in turns over the IQs, each turn taking the most pleasant figure left of
            # every IQ, so that no one IQ fills the count.
            while len(used) < want:
                for value in sorted({f[0] for f in pool}):
                    left = [i for i, f in enumerate(pool) if f[0] == value and i not in used]
                    if left and len(used) < want:
                        used.add(min(left, key=lambda i: (pool[i][1], i)))
            chosen = [pool[i] for i in sorted(used)]
        sys.stderr.write(f'{n} pieces: {len(pool)} solvable, {len(chosen)} chosen, IQ '
                         f'{chosen[0][0]}..{chosen[-1][0]}\n')
        for iq, _, fam, rows, answer in chosen:
            print(f'; {fam}')
            print(f'figure {n} {iq} Классика')
            for r in rows:
                print(r)
            for r in answer:
                print(r)
            print()


if __name__ == '__main__':
    main()
