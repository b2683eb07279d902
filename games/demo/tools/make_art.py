#!/usr/bin/env python3
"""Draws the demo game's pictures: palette, title backdrop, tileset and sprites.

Run from anywhere: python3 games/demo/tools/make_art.py
Writes PNG files into games/demo/pictures and games/demo/sprites (committed, so the build does not need Python).
Only the standard library is used: PNGs are written with zlib and struct.
"""
import os
import random
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
DEMO = os.path.dirname(HERE)

# ---------------------------------------------------------------- PNG writing

def write_png(path, width, height, rgba_rows):
    """rgba_rows: list of rows, each a list of (r, g, b, a) tuples."""
    raw = bytearray()
    for row in rgba_rows:
        raw.append(0)
        for r, g, b, a in row:
            raw += bytes((r, g, b, a))
    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(png)

# ---------------------------------------------------------------- the palette
# 256 colours of 6-bit components. Row 0 holds sixteen plain colours for text and menus (7 light grey,
# 8 dark grey, 14 yellow, 15 white); rows 1..15 are ramps from dark (shade 0) to light (shade 15), so that
# a box of colour scheme c (fill c*16+2, edge c*16+12) is a dark fill with a light edge of one hue.

ROW0 = [(0, 0, 0), (10, 14, 32), (12, 30, 14), (10, 30, 32), (36, 12, 12), (30, 14, 34), (36, 24, 12), (44, 44, 46),
        (22, 22, 26), (24, 34, 58), (26, 52, 28), (28, 54, 56), (60, 30, 28), (58, 36, 54), (62, 56, 24), (63, 63, 63)]
RAMPS = {
    1: (14, 20, 44),   # slate blue (menus)
    2: (18, 40, 20),   # green
    3: (12, 36, 38),   # teal
    4: (44, 16, 16),   # red
    5: (34, 18, 42),   # purple
    6: (46, 28, 14),   # orange brown
    7: (32, 32, 34),   # grey
    8: (22, 42, 16),   # grass
    9: (14, 30, 50),   # water
    10: (54, 40, 30),  # skin
    11: (36, 22, 12),  # wood
    12: (34, 32, 30),  # stone
    13: (46, 18, 14),  # roof
    14: (54, 44, 12),  # gold
    15: (12, 30, 14),  # foliage
}


def lerp(a, b, t):
    return a + (b - a) * t


def ramp(base):
    out = []
    dark = tuple(c * 0.12 + 2 for c in base)
    light = tuple(c * 0.35 + 63 * 0.65 for c in base)
    for s in range(16):
        t = s / 15.0
        if t < 0.55:
            col = tuple(lerp(d, b, t / 0.55) for d, b in zip(dark, base))
        else:
            col = tuple(lerp(b, l, (t - 0.55) / 0.45) for b, l in zip(base, light))
        out.append(tuple(max(0, min(63, int(round(c)))) for c in col))
    return out


PALETTE = list(ROW0)
for row in range(1, 16):
    PALETTE += ramp(RAMPS[row])
assert len(PALETTE) == 256


def rgb8(index):
    # 6-bit to 8-bit so that the builder's 8-to-6-bit step (v >> 2) gives the entry back exactly
    return tuple((c << 2) | (c >> 4) for c in PALETTE[index])


def P(row, shade):
    return row * 16 + shade


GRASS, WATER, SKIN, WOOD, STONE, ROOF, GOLD, LEAF = 8, 9, 10, 11, 12, 13, 14, 15


class Canvas:
    def __init__(self, w, h, fill=None):
        self.w, self.h = w, h
        self.px = [[fill] * w for _ in range(h)]

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def rect(self, x, y, w, h, c):
        for yy in range(y, y + h):
            for xx in range(x, x + w):
                self.set(xx, yy, c)

    def blit(self, other, ox, oy):
        for y in range(other.h):
            for x in range(other.w):
                if other.px[y][x] is not None:
                    self.set(ox + x, oy + y, other.px[y][x])

    def save(self, path):
        rows = []
        for y in range(self.h):
            row = []
            for x in range(self.w):
                c = self.px[y][x]
                row.append((0, 0, 0, 0) if c is None else rgb8(c) + (255,))
            rows.append(row)
        write_png(path, self.w, self.h, rows)


def save_palette():
    c = Canvas(256, 256)
    for e in range(256):
        c.rect((e % 16) * 16, (e // 16) * 16, 16, 16, e)
    c.save(os.path.join(DEMO, "pictures", "palette.png"))

# ---------------------------------------------------------------- tiles (20 x 20)

def tile_canvas():
    return Canvas(20, 20)


def speckle(t, rnd, base, others, amount):
    t.rect(0, 0, 20, 20, base)
    for _ in range(amount):
        t.set(rnd.randrange(20), rnd.randrange(20), rnd.choice(others))


def grass(rnd, tufts=False):
    t = tile_canvas()
    speckle(t, rnd, P(GRASS, 8), [P(GRASS, 7), P(GRASS, 9), P(GRASS, 10)], 60)
    if tufts:
        for _ in range(4):
            x, y = rnd.randrange(2, 18), rnd.randrange(3, 18)
            t.set(x, y, P(GRASS, 11)); t.set(x - 1, y + 1, P(GRASS, 6)); t.set(x + 1, y + 1, P(GRASS, 6))
    return t


def flowers(rnd):
    t = grass(rnd)
    for _ in range(5):
        x, y = rnd.randrange(2, 18), rnd.randrange(2, 18)
        col = rnd.choice([P(0, 15), P(0, 14), P(0, 13), P(0, 12)])
        for dx, dy in ((0, -1), (-1, 0), (1, 0), (0, 1)):
            t.set(x + dx, y + dy, col)
        t.set(x, y, P(GOLD, 12))
    return t


def path(rnd):
    t = tile_canvas()
    speckle(t, rnd, P(6, 10), [P(6, 9), P(6, 11), P(6, 12), P(12, 9)], 70)
    return t


def plaza(rnd):
    t = tile_canvas()
    t.rect(0, 0, 20, 20, P(STONE, 10))
    for y in (0, 10):
        t.rect(0, y, 20, 1, P(STONE, 7))
    for x, y0 in ((0, 0), (10, 10)):
        t.rect(x, y0, 1, 10, P(STONE, 7))
    for _ in range(20):
        t.set(rnd.randrange(20), rnd.randrange(20), P(STONE, 11))
    return t


def water(frame):
    t = tile_canvas()
    t.rect(0, 0, 20, 20, P(WATER, 7))
    for y in range(20):
        for x in range(20):
            wave = (x + frame * 5 + (y // 5) * 7) % 20
            if wave in (0, 1) and y % 5 == 2:
                t.set(x, y, P(WATER, 11))
            elif wave in (2, 3, 4) and y % 5 == 2:
                t.set(x, y, P(WATER, 9))
            elif y % 5 == 3 and wave == 1:
                t.set(x, y, P(WATER, 5))
    return t


def tree_top(rnd):
    t = grass(rnd)
    for y in range(20):
        for x in range(20):
            dx, dy = x - 9.5, y - 11
            d = (dx * dx) / 100 + (dy * dy) / 110
            if d < 1.0:
                shade = 6 + int((1 - d) * 5) - (1 if dx + dy > 4 else 0)
                if rnd.random() < 0.15:
                    shade += 1
                t.set(x, y, P(LEAF, max(3, min(12, shade))))
            elif d < 1.15:
                t.set(x, y, P(LEAF, 2))
    return t


def tree_trunk(rnd):
    t = grass(rnd)
    # the lower half of the crown hangs over the trunk
    for y in range(0, 9):
        for x in range(20):
            dx, dy = x - 9.5, y + 9
            d = (dx * dx) / 100 + (dy * dy) / 110
            if d < 1.0:
                t.set(x, y, P(LEAF, 5 + (1 if rnd.random() < 0.2 else 0)))
            elif d < 1.15:
                t.set(x, y, P(LEAF, 2))
    t.rect(8, 8, 4, 10, P(WOOD, 7))
    t.rect(8, 8, 1, 10, P(WOOD, 4))
    t.rect(11, 8, 1, 10, P(WOOD, 9))
    t.rect(6, 18, 8, 1, P(GRASS, 5))
    return t


def roof(part, lower):
    t = tile_canvas()
    t.rect(0, 0, 20, 20, P(ROOF, 8))
    for y in range(0, 20, 4):
        t.rect(0, y, 20, 1, P(ROOF, 5))
        off = 0 if (y // 4) % 2 == 0 else 5
        for x in range(off, 20, 10):
            t.rect(x, y, 1, 4, P(ROOF, 6))
    if part == "left":
        t.rect(0, 0, 2, 20, P(ROOF, 3))
    if part == "right":
        t.rect(18, 0, 2, 20, P(ROOF, 3))
    if not lower:
        t.rect(0, 0, 20, 2, P(ROOF, 11))
    else:
        t.rect(0, 17, 20, 3, P(ROOF, 3))
    return t


def house_wall(kind):
    t = tile_canvas()
    t.rect(0, 0, 20, 20, P(GOLD, 10))
    for x in (0, 19):
        t.rect(x, 0, 1, 20, P(WOOD, 6))
    t.rect(0, 0, 20, 2, P(ROOF, 2))
    t.rect(0, 18, 20, 2, P(STONE, 6))
    if kind == "window":
        t.rect(5, 5, 10, 9, P(WOOD, 5))
        t.rect(6, 6, 8, 7, P(WATER, 12))
        t.rect(9, 6, 1, 7, P(WOOD, 5))
        t.rect(6, 9, 8, 1, P(WOOD, 5))
        t.rect(6, 6, 2, 2, P(0, 15))
    if kind == "door":
        t.rect(5, 4, 10, 16, P(WOOD, 4))
        t.rect(6, 5, 8, 15, P(WOOD, 7))
        for x in (8, 11):
            t.rect(x, 5, 1, 15, P(WOOD, 5))
        t.set(12, 12, P(GOLD, 13))
    return t


def stone_wall(rnd):
    t = tile_canvas()
    t.rect(0, 0, 20, 20, P(STONE, 8))
    for y in range(0, 20, 5):
        t.rect(0, y, 20, 1, P(STONE, 4))
        off = 0 if (y // 5) % 2 == 0 else 6
        for x in range(off, 20, 12):
            t.rect(x, y, 1, 5, P(STONE, 4))
    for _ in range(25):
        t.set(rnd.randrange(20), rnd.randrange(20), P(STONE, 10))
    return t


def fence(rnd):
    t = grass(rnd)
    t.rect(0, 6, 20, 2, P(WOOD, 8))
    t.rect(0, 12, 20, 2, P(WOOD, 8))
    t.rect(0, 8, 20, 1, P(WOOD, 4))
    t.rect(0, 14, 20, 1, P(WOOD, 4))
    for x in (3, 15):
        t.rect(x, 3, 3, 15, P(WOOD, 9))
        t.rect(x + 2, 3, 1, 15, P(WOOD, 5))
    return t


def sign(rnd):
    t = grass(rnd)
    t.rect(9, 10, 2, 9, P(WOOD, 5))
    t.rect(3, 3, 14, 9, P(WOOD, 4))
    t.rect(4, 4, 12, 7, P(WOOD, 9))
    for y in (6, 8):
        t.rect(6, y, 8, 1, P(WOOD, 5))
    return t


def bush(rnd):
    t = grass(rnd)
    for y in range(20):
        for x in range(20):
            dx, dy = x - 9.5, y - 11
            d = dx * dx / 80 + dy * dy / 60
            if d < 1:
                t.set(x, y, P(LEAF, 7 + int((1 - d) * 3) + (1 if rnd.random() < 0.2 else 0)))
            elif d < 1.2:
                t.set(x, y, P(LEAF, 2))
    return t


def bridge(rnd):
    t = water(0)
    t.rect(0, 2, 20, 16, P(WOOD, 8))
    for x in range(0, 20, 5):
        t.rect(x, 2, 1, 16, P(WOOD, 5))
    t.rect(0, 2, 20, 1, P(WOOD, 11))
    t.rect(0, 17, 20, 1, P(WOOD, 3))
    return t


def shore(rnd, side):
    t = water(0) if side == "top" else grass(rnd)
    if side == "top":
        g = grass(rnd)
        for y in range(6):
            for x in range(20):
                t.set(x, y, g.px[y][x])
        t.rect(0, 6, 20, 1, P(6, 8))
    return t


def wood_floor(rnd):
    t = tile_canvas()
    t.rect(0, 0, 20, 20, P(WOOD, 9))
    for y in range(0, 20, 5):
        t.rect(0, y, 20, 1, P(WOOD, 6))
    for y in range(0, 20, 5):
        x = (y * 7) % 20
        t.rect(x, y, 1, 5, P(WOOD, 6))
    for _ in range(15):
        t.set(rnd.randrange(20), rnd.randrange(20), P(WOOD, 10))
    return t


def inner_wall(base):
    t = tile_canvas()
    t.rect(0, 0, 20, 20, P(GOLD, 9))
    for x in range(0, 20, 4):
        t.rect(x, 0, 1, 20, P(GOLD, 8))
    if base:
        t.rect(0, 14, 20, 6, P(WOOD, 6))
        t.rect(0, 14, 20, 1, P(WOOD, 10))
    return t


def rug(edges):
    """A piece of a rug of several tiles: edges says which sides ("n", "e", "s", "w") are the rug's border."""
    t = tile_canvas()
    t.rect(0, 0, 20, 20, P(4, 8))
    for y in range(20):
        for x in range(20):
            if (x + y) % 10 == 0 or (x - y) % 10 == 0:
                t.set(x, y, P(4, 10))
    for side in edges:
        if side == "n":
            t.rect(0, 0, 20, 2, P(4, 4)); t.rect(0, 3, 20, 1, P(GOLD, 11))
        if side == "s":
            t.rect(0, 18, 20, 2, P(4, 4)); t.rect(0, 16, 20, 1, P(GOLD, 11))
        if side == "w":
            t.rect(0, 0, 2, 20, P(4, 4)); t.rect(3, 0, 1, 20, P(GOLD, 11))
        if side == "e":
            t.rect(18, 0, 2, 20, P(4, 4)); t.rect(16, 0, 1, 20, P(GOLD, 11))
    return t


def table(rnd):
    t = wood_floor(rnd)
    t.rect(2, 4, 16, 10, P(WOOD, 6))
    t.rect(2, 4, 16, 2, P(WOOD, 10))
    t.rect(3, 14, 2, 5, P(WOOD, 4))
    t.rect(15, 14, 2, 5, P(WOOD, 4))
    t.rect(8, 6, 4, 3, P(0, 15))
    return t


def bed(rnd, top):
    t = wood_floor(rnd)
    t.rect(3, 0 if not top else 2, 14, 18 if top else 16, P(WOOD, 5))
    if top:
        t.rect(4, 3, 12, 6, P(0, 15))
        t.rect(4, 9, 12, 11, P(1, 9))
    else:
        t.rect(4, 0, 12, 14, P(1, 9))
        t.rect(4, 13, 12, 1, P(1, 6))
    return t


def shelf(rnd):
    t = inner_wall(True)
    t.rect(2, 1, 16, 18, P(WOOD, 5))
    for y in (2, 8, 14):
        t.rect(3, y, 14, 5, P(WOOD, 3))
        for x in range(3, 17, 3):
            t.rect(x, y + 1, 2, 4, P(rnd.choice([4, 1, 2, 5, 14]), 9))
    return t


def mat():
    t = tile_canvas()
    t.rect(0, 0, 20, 20, P(WOOD, 9))
    t.rect(2, 4, 16, 12, P(2, 6))
    t.rect(3, 5, 14, 10, P(2, 8))
    return t


def pot(rnd):
    t = wood_floor(rnd)
    for y in range(4, 18):
        for x in range(20):
            dx, dy = x - 9.5, y - 11.5
            if dx * dx / 40 + dy * dy / 45 < 1:
                t.set(x, y, P(6, 8 + (2 if dx < -2 else 0)))
    t.rect(7, 3, 6, 2, P(6, 5))
    return t


# Tile numbers of the tileset (16 across, 10 down). The demo's maps and manifest use these.
TILES = {}


def swamp(rnd):
    """Murky ground with pools of dark water: a harm tile."""
    t = tile_canvas()
    t.rect(0, 0, 20, 20, P(LEAF, 4))
    speckle(t, rnd, P(LEAF, 4), [P(LEAF, 2), P(GRASS, 5)], 60)
    for cx, cy, r in ((6, 6, 4), (14, 13, 5), (4, 16, 2)):
        for y in range(20):
            for x in range(20):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                    t.set(x, y, P(WATER, 3 if (x + y) % 5 else 5))
    for x, y in ((7, 5), (13, 12), (15, 14)):
        t.set(x, y, P(LEAF, 12))
    return t


def make_tileset():
    rnd = random.Random(7)
    ts = Canvas(320, 200, 0)
    def put(n, t):
        TILES[n] = t
        ts.blit(t, (n % 16) * 20, (n // 16) * 20)
    put(0, grass(rnd)); put(1, grass(rnd, True)); put(2, flowers(rnd)); put(3, path(rnd)); put(4, plaza(rnd))
    put(5, bridge(rnd)); put(6, fence(rnd)); put(7, sign(rnd)); put(8, bush(rnd)); put(9, shore(rnd, "top"))
    put(16, tree_top(rnd)); put(17, tree_trunk(rnd))
    put(18, roof("left", False)); put(19, roof("mid", False)); put(20, roof("right", False))
    put(21, roof("left", True)); put(22, roof("mid", True)); put(23, roof("right", True))
    put(24, house_wall("plain")); put(25, house_wall("window")); put(26, house_wall("door")); put(27, stone_wall(rnd))
    put(32, wood_floor(rnd)); put(33, inner_wall(False)); put(34, inner_wall(True)); put(35, rug("")); put(36, table(rnd))
    put(37, bed(rnd, True)); put(38, bed(rnd, False)); put(39, shelf(rnd)); put(40, mat()); put(41, Canvas(20, 20, 0))
    put(42, pot(rnd))
    for n, edges in zip(range(43, 51), ("nw", "n", "ne", "w", "e", "sw", "s", "se")):
        put(n, rug(edges))
    for f in range(4):
        put(144 + f, water(f))
    # The world's tiles: their own random source, so that the tiles above stay as they were.
    wrnd = random.Random(11)
    put(10, swamp(wrnd))
    ts.save(os.path.join(DEMO, "pictures", "tileset.png"))

# ---------------------------------------------------------------- title backdrop

GLYPHS = {
    "M": ["10001", "11011", "10101", "10101", "10001", "10001", "10001"],
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "S": ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    "B": ["11110", "10001", "10001", "11110", "10001", "10001", "11110"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "K": ["10001", "10010", "10100", "11000", "10100", "10010", "10001"],
}


def make_title():
    rnd = random.Random(3)
    c = Canvas(320, 200, 0)
    # sky: a dithered ramp from deep blue to a warm horizon
    for y in range(200):
        for x in range(320):
            if y < 96:
                v = y / 96.0 * 9 + (0.5 if (x + y) % 2 else 0)  # dithered between neighbouring shades
                c.set(x, y, P(1, int(1 + v)))
            else:
                v = (y - 96) / 24.0 * 3 + (0.5 if (x + y) % 2 else 0)
                c.set(x, y, P(6, min(15, int(11 + v))))
    for _ in range(60):
        c.set(rnd.randrange(320), rnd.randrange(70), P(0, 15))
    # hills
    for x in range(320):
        h1 = 120 + int(12 * __import__("math").sin(x / 40.0)) + int(6 * __import__("math").sin(x / 13.0))
        for y in range(h1, 200):
            c.set(x, y, P(GRASS, 5 if (x + y) % 7 else 4))
        h2 = 150 + int(8 * __import__("math").sin(x / 25.0 + 2))
        for y in range(h2, 200):
            c.set(x, y, P(GRASS, 8 if (x * 3 + y) % 11 else 7))
    # a row of little houses on the near hill
    for hx in (40, 100, 220, 262):
        hy = 150 + int(8 * __import__("math").sin(hx / 25.0 + 2)) - 18
        c.rect(hx, hy + 8, 24, 14, P(GOLD, 10))
        for i in range(12):
            c.rect(hx - 2 + i, hy + 8 - i // 1.5 if False else hy + 8 - i, 28 - 2 * i, 1, P(ROOF, 7)) if 28 - 2 * i > 0 else None
        c.rect(hx + 9, hy + 13, 6, 9, P(WOOD, 5))
        c.rect(hx + 2, hy + 11, 5, 4, P(GOLD, 14))
    # trees
    for tx in (10, 70, 150, 190, 300):
        ty = 150 + int(8 * __import__("math").sin(tx / 25.0 + 2))
        for y in range(ty - 26, ty):
            for x in range(tx - 9, tx + 10):
                dx, dy = x - tx, y - (ty - 16)
                if dx * dx / 80 + dy * dy / 110 < 1:
                    c.set(x, y, P(LEAF, 6 + (1 if (x + y) % 3 == 0 else 0)))
        c.rect(tx - 1, ty - 6, 3, 8, P(WOOD, 5))
    # the title, in big outlined letters
    word = "MOSSBROOK"
    scale = 5
    width = len(word) * 6 * scale - scale
    ox, oy = (320 - width) // 2, 34
    for pass_ in (0, 1):
        for i, ch in enumerate(word):
            g = GLYPHS[ch]
            for gy, line in enumerate(g):
                for gx, bit in enumerate(line):
                    if bit != "1":
                        continue
                    x0, y0 = ox + (i * 6 + gx) * scale, oy + gy * scale
                    if pass_ == 0:
                        c.rect(x0 - 2, y0 - 2, scale + 4, scale + 4, P(1, 1))
                    else:
                        for yy in range(scale):
                            c.rect(x0, y0 + yy, scale, 1, P(GOLD, 13 - (gy * scale + yy) // 6))
    c.save(os.path.join(DEMO, "pictures", "title.png"))

# ---------------------------------------------------------------- the painting in the house

def make_painting():
    """Old Fairweather's painting of the pond at night, shown behind the text box that describes it."""
    import math
    rnd = random.Random(7)
    c = Canvas(320, 200, 0)
    for y in range(200):  # the night sky, dithered from black to deep blue
        for x in range(320):
            v = y / 110.0 * 6 + (0.5 if (x + y) % 2 else 0)
            c.set(x, y, P(1, max(1, min(8, int(1 + v)))))
    for _ in range(90):
        c.set(rnd.randrange(320), rnd.randrange(100), P(0, 15))
    for y in range(24, 52):  # the moon
        for x in range(236, 264):
            if (x - 250) ** 2 + (y - 38) ** 2 < 170:
                c.set(x, y, P(GOLD, 14 if (x - 246) ** 2 + (y - 34) ** 2 > 30 else 15))
    for x in range(320):  # the far shore
        h = 104 + int(6 * math.sin(x / 30.0)) + int(3 * math.sin(x / 9.0))
        for y in range(h, 120):
            c.set(x, y, P(GRASS, 2 if (x + y) % 5 else 3))
    for y in range(120, 200):  # the pond, with the moon's path on it
        for x in range(320):
            shade = 3 + (y - 120) // 20 + (1 if (x * 7 + y * 3) % 13 == 0 else 0)
            if abs(x - 250) < (y - 120) // 3 + 6 and (x + y) % 3 != 0:
                shade = 11 + (x + y) % 3
            c.set(x, y, P(WATER, min(13, shade)))
    for x in range(0, 320, 23):  # reeds along the near edge
        for y in range(176, 200):
            if (y + x) % 4 != 0:
                c.set(x + (200 - y) // 8, y, P(LEAF, 4 + (y % 3)))
    for x in range(320):  # the frame
        for t in range(4):
            c.set(x, t, P(WOOD, 9 - t))
            c.set(x, 199 - t, P(WOOD, 6 + t))
    for y in range(200):
        for t in range(4):
            c.set(t, y, P(WOOD, 9 - t))
            c.set(319 - t, y, P(WOOD, 6 + t))
    c.save(os.path.join(DEMO, "pictures", "painting.png"))

# ---------------------------------------------------------------- figures

# Walking figures, 20 x 20, drawn from letters: o outline, s skin, S skin shade, h hair, H hair shade,
# c cloth, C cloth shade, e eye, b boots, p trousers, w highlight. Two frames per direction: the second
# moves the legs.
DOWN = [
    "....................",
    ".......oooooo.......",
    "......ohhhhhho......",
    ".....ohhhhhhhho.....",
    ".....ohHsssshHo.....",
    ".....ohsessesho.....",
    ".....oSsssssSo......",
    "......osssssso......",
    ".....oocccccoo......",
    "....occcwwccccco....",
    "...osocccccccosoo...",
    "...osocCcccCcoso....",
    "....o.occcccco.o....",
    "......oCCCCCCo......",
    "......oppppppo......",
    "......opppoppo......",
    "......oppo.oppo.....",
    "......obbo.obbo.....",
    "......obbo.obbo.....",
    ".......oo...oo......",
]
UP = [
    "....................",
    ".......oooooo.......",
    "......ohhhhhho......",
    ".....ohhhhhhhho.....",
    ".....ohhhhhhhho.....",
    ".....ohHhhhhHho.....",
    ".....oHhhhhhhHo.....",
    "......oHHHHHHo......",
    ".....oocccccoo......",
    "....occccccccco.....",
    "...osocccccccosoo...",
    "...osocCcccCcoso....",
    "....o.occcccco.o....",
    "......oCCCCCCo......",
    "......oppppppo......",
    "......opppoppo......",
    "......oppo.oppo.....",
    "......obbo.obbo.....",
    "......obbo.obbo.....",
    ".......oo...oo......",
]
RIGHT = [
    "....................",
    ".......oooooo.......",
    "......ohhhhhho......",
    ".....ohhhhhhhho.....",
    ".....ohhhhHssso.....",
    ".....ohhhHsseso.....",
    "......ohhSsssso.....",
    ".......oSssso.......",
    "......ooccccoo......",
    ".....occcwccco......",
    ".....occcccsso......",
    ".....oCccccsso......",
    "......occccoo.......",
    "......oCCCCCo.......",
    "......oppppo........",
    "......oppppo........",
    "......oppppo........",
    "......obbbbo........",
    "......obbbbbo.......",
    ".......ooooo........",
]


def legs_apart(rows, side):
    rows = list(rows)
    if side:
        rows[16] = ".....oppo...oppo...."
        rows[17] = "....obbo.....obbo..."
        rows[18] = "....obbo.....obbo..."
        rows[19] = ".....oo.......oo...."
    else:
        rows[15] = ".....oppppppo......."
        rows[16] = "....oppo..oppo......"
        rows[17] = "...obbo....obbo....."
        rows[18] = "...obbbo....obbbo..."
        rows[19] = "....ooo......ooo...."
    return rows


def mirror(rows):
    return [r[::-1] for r in rows]


def figure(rows, colours):
    c = Canvas(len(rows[0]), len(rows))
    for y, line in enumerate(rows):
        for x, ch in enumerate(line):
            if ch != ".":
                c.set(x, y, colours[ch])
    return c


def colours_for(hair, cloth, trousers=(7, 5), skin=SKIN):
    return {
        "o": P(0, 0) if False else P(7, 1), "s": P(skin, 11), "S": P(skin, 8), "e": P(1, 2), "w": P(cloth[0], 13),
        "h": P(hair[0], hair[1]), "H": P(hair[0], max(1, hair[1] - 3)),
        "c": P(cloth[0], cloth[1]), "C": P(cloth[0], max(1, cloth[1] - 3)),
        "p": P(trousers[0], trousers[1]), "b": P(WOOD, 4),
    }


def walkabout(colours):
    """8 frames of 20 x 20 in a strip: up, up, right, right, down, down, left, left."""
    frames = [UP, legs_apart(UP, True), RIGHT, legs_apart(RIGHT, False), DOWN, legs_apart(DOWN, True),
              mirror(RIGHT), mirror(legs_apart(RIGHT, False))]
    strip = Canvas(160, 20)
    for i, f in enumerate(frames):
        strip.blit(figure(f, colours), i * 20, 0)
    return strip


def scaled(c, sx, sy):
    out = Canvas(c.w * sx, c.h * sy)
    for y in range(c.h):
        for x in range(c.w):
            if c.px[y][x] is not None:
                out.rect(x * sx, y * sy, sx, sy, c.px[y][x])
    return out


def battle_frames(colours):
    """8 frames of 32 x 40, facing left: 0 standing, 1 stepping, 2 weapon raised, 3 strike, 4 casting, 5 hurt,
    6 weak, 7 fallen."""
    def side(rows):
        return scaled(figure(mirror(rows), colours), 2, 2)  # 40 x 40, heroes face left in battle
    stand, step = side(RIGHT), side(legs_apart(RIGHT, False))
    skin, cloth, out = colours["s"], colours["c"], colours["o"]

    def frame(fig, dx=0, dy=0, extra=None):
        f = Canvas(32, 40)
        f.blit(fig, -4 + dx, dy)
        if extra:
            extra(f)
        return f

    def arm(f, x0, y0, x1, y1):  # a thick outlined arm from the shoulder to the hand
        steps = max(abs(x1 - x0), abs(y1 - y0))
        for layer, colour, r in ((0, out, 2), (1, cloth, 1)):
            for i in range(steps + 1):
                x = x0 + (x1 - x0) * i // steps
                y = y0 + (y1 - y0) * i // steps
                f.rect(x - r + 1, y - r + 1, 2 * r - layer, 2 * r - layer, colour)
        f.rect(x1, y1, 2, 2, skin)

    def raised(f):  # the arm up and forward, over the head
        arm(f, 12, 20, 3, 8)

    def strike(f):  # the arm thrust forward
        arm(f, 12, 20, 1, 20)

    def cast(f):  # both hands up, a spark above them
        arm(f, 12, 20, 4, 7)
        arm(f, 16, 20, 9, 5)
        for x, y in ((6, 1), (5, 2), (7, 2), (6, 3), (6, 2)):
            f.set(x, y, P(GOLD, 14))

    weak = Canvas(40, 40)
    weak.blit(stand, 0, 6)  # kneeling: the figure sinks, its feet hidden below the frame
    fallen = Canvas(40, 40)
    small = figure(mirror(RIGHT), colours)
    for tx in range(30):  # turned on its back and stretched a little, lying along the ground
        for ty in range(20):
            c = small.px[tx * 2 // 3][19 - ty]
            if c is not None:
                fallen.set(5 + tx, 20 + ty, c)
    frames = [frame(stand), frame(step, -2), frame(stand, 0, 0, raised), frame(step, -6, 0, strike),
              frame(stand, 0, 0, cast), frame(stand, 3), frame(weak), frame(fallen)]
    strip = Canvas(256, 40)
    for i, f in enumerate(frames):
        strip.blit(f, i * 32, 0)
    return strip


def slime(size, body):
    c = Canvas(size, size)
    cx, cy = size / 2 - 0.5, size * 0.62
    rx, ry = size * 0.44, size * 0.34
    for y in range(size):
        for x in range(size):
            dx, dy = (x - cx) / rx, (y - cy) / ry
            d = dx * dx + dy * dy
            if y < cy and d < 1.0 or y >= cy and dx * dx + (dy * 1.6) ** 2 < 1.0:
                shade = 6 + int((1 - min(d, 1)) * 5) - (2 if dx + dy > 0.6 else 0)
                c.set(x, y, P(body, max(2, min(13, shade))))
    for y in range(size):
        for x in range(size):
            if c.px[y][x] is not None and any(
                    not (0 <= x + ax < size and 0 <= y + ay < size) or c.px[y + ay][x + ax] is None
                    for ax, ay in ((1, 0), (-1, 0), (0, 1), (0, -1))):
                c.set(x, y, P(body, 1))
    e = size // 8
    for ex in (int(cx - size * 0.15), int(cx + size * 0.1)):
        c.rect(ex, int(cy - size * 0.08), e, e + 1, P(0, 15))
        c.rect(ex + e // 2, int(cy - size * 0.06), max(1, e // 2), e, P(1, 1))
    c.rect(int(cx - size * 0.25), int(cy - ry * 0.7), max(2, size // 10), max(2, size // 12), P(0, 15))
    return c


def slash_frames():
    strip = Canvas(150, 50)
    import math
    for f in range(3):
        for a in range(0, 180, 2):
            ang = math.radians(a - 45 + f * 20)
            for r in range(14, 22):
                x = int(25 + r * math.cos(ang)) + f * 50
                y = int(25 - r * math.sin(ang))
                if a < 60 + f * 50:
                    strip.set(x, y, P(GOLD, 15 - (r - 14)) if r < 20 else P(0, 15))
    return strip


def sword_frames():
    strip = Canvas(48, 24)
    for f in range(2):
        for i in range(14):
            x, y = f * 24 + 5 + i, 18 - i
            strip.set(x, y, P(STONE, 13))
            strip.set(x + 1, y, P(STONE, 9))
            strip.set(x, y - 1, P(7, 2))
        strip.rect(f * 24 + 4, 16, 4, 4, P(WOOD, 6))
        strip.rect(f * 24 + 3, 15, 2, 2, P(GOLD, 12))
    return strip


def crate():
    """A wooden crate, the same in all 8 frames: it can be pushed about."""
    strip = Canvas(160, 20)
    for f in range(8):
        ox = f * 20
        strip.rect(ox + 2, 3, 16, 16, P(WOOD, 3))
        strip.rect(ox + 3, 4, 14, 14, P(WOOD, 9))
        for y in (4, 10, 16):
            strip.rect(ox + 3, y, 14, 1, P(WOOD, 6))
        for x in (3, 16):
            strip.rect(ox + x, 4, 1, 14, P(WOOD, 6))
        for i in range(14):
            strip.set(ox + 3 + i, 4 + i, P(WOOD, 5))
    return strip


def boat():
    """A rowing boat: lengthwise in the frames facing up and down, crosswise facing left and right."""
    strip = Canvas(160, 20)
    for f in range(8):
        ox = f * 20
        along = f // 2 in (0, 2)
        for y in range(20):
            for x in range(20):
                dx, dy = (x - 9.5) / (6 if along else 9.5), (y - 11) / (9 if along else 5.5)
                d = dx * dx + dy * dy
                if d < 0.55:
                    strip.set(ox + x, y, P(WOOD, 5))
                elif d < 1:
                    strip.set(ox + x, y, P(WOOD, 9 if y < 11 else 7))
        if along:
            strip.rect(ox + 5, 10, 10, 2, P(WOOD, 11))
        else:
            strip.rect(ox + 9, 7, 2, 9, P(WOOD, 11))
    return strip


def balloon():
    """A hot-air balloon with its basket, the same in all 8 frames."""
    strip = Canvas(160, 20)
    for f in range(8):
        ox = f * 20
        for y in range(14):
            for x in range(20):
                dx, dy = (x - 9.5) / 8.5, (y - 6.5) / 6.5
                if dx * dx + dy * dy < 1:
                    stripe = int((x - 1) / 3.5) % 2
                    strip.set(ox + x, y, P(4 if stripe else GOLD, 10 if dy < 0 else 8))
        for x in (6, 13):
            strip.rect(ox + x, 13, 1, 3, P(WOOD, 4))
        strip.rect(ox + 6, 16, 8, 4, P(WOOD, 7))
        strip.rect(ox + 6, 16, 8, 1, P(WOOD, 10))
    return strip


def make_sprites():
    out = os.path.join(DEMO, "sprites")
    heroes = {
        "ayla": colours_for((6, 6), (4, 8)),       # brown hair, red tunic
        "bram": colours_for((14, 12), (2, 8)),     # fair hair, green tunic
        "cora": colours_for((5, 4), (9, 9)),       # dark purple hair, blue dress
        "dara": colours_for((4, 10), (14, 7)),     # red hair, gold jerkin (hired at the hall)
    }
    for name, col in heroes.items():
        walkabout(col).save(os.path.join(out, name + "_walk.png"))
        battle_frames(col).save(os.path.join(out, name + "_battle.png"))
    npcs = {
        "elder": colours_for((7, 13), (5, 7)),
        "baker": colours_for((11, 6), (0, 15) if False else (7, 13)),
        "guard": colours_for((12, 5), (12, 9), (1, 5)),
        "child": colours_for((14, 10), (13, 9)),
        "keeper": colours_for((6, 4), (3, 8)),
        "greeter": colours_for((11, 9), (6, 10)),
        "traveller": colours_for((7, 6), (11, 7), (11, 4)),
        "fisher": colours_for((12, 9), (9, 7), (9, 4)),
        "merchant": colours_for((6, 8), (2, 6), (6, 4)),
        "innkeeper": colours_for((13, 11), (3, 11)),
        "recruiter": colours_for((12, 7), (5, 9), (12, 4)),
    }
    for name, col in npcs.items():
        walkabout(col).save(os.path.join(out, name + "_walk.png"))
    Canvas(160, 20).save(os.path.join(out, "blank_walk.png"))  # an invisible NPC that reads the sign
    painting = Canvas(160, 20)  # the small framed painting on the house's wall, the same in all 8 frames
    for f in range(8):
        ox = f * 20
        painting.rect(ox + 3, 3, 14, 12, P(WOOD, 8))
        painting.rect(ox + 4, 4, 12, 5, P(1, 4))
        painting.rect(ox + 4, 9, 12, 5, P(WATER, 6))
        painting.set(ox + 13, 5, P(GOLD, 14))
    painting.save(os.path.join(out, "painting_walk.png"))
    crate().save(os.path.join(out, "crate_walk.png"))
    boat().save(os.path.join(out, "boat_walk.png"))
    balloon().save(os.path.join(out, "balloon_walk.png"))
    slime(34, 3).save(os.path.join(out, "slime.png"))
    slime(50, 5).save(os.path.join(out, "big_slime.png"))
    slash_frames().save(os.path.join(out, "slash.png"))
    sword_frames().save(os.path.join(out, "sword.png"))


if __name__ == "__main__":
    save_palette()
    make_tileset()
    make_title()
    make_painting()
    make_sprites()
    print("demo pictures written")
