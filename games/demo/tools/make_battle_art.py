#!/usr/bin/env python3
# The demo's battle pictures: the meadow backdrop, the enemies of the pond and the attack pictures.
# Uses the palette and drawing helpers of make_art.py; run it after make_art.py.
import math
import os
import random

from make_art import DEMO, GOLD, GRASS, LEAF, STONE, WATER, WOOD, Canvas, P, slime

FIRE, PURPLE, GREY = 4, 5, 7


def field():
    rnd = random.Random(11)
    c = Canvas(320, 200, 0)
    for y in range(200):
        for x in range(320):
            if y < 70:
                v = y / 70.0 * 6 + (0.5 if (x + y) % 2 else 0)
                c.set(x, y, P(9, int(5 + v)))
            else:
                v = (y - 70) / 130.0 * 5 + (0.5 if (x * 3 + y) % 5 == 0 else 0)
                c.set(x, y, P(GRASS, max(3, 9 - int(v))))
    # far hills and a line of trees
    for x in range(320):
        top = 58 + int(6 * math.sin(x / 30.0)) + int(3 * math.sin(x / 9.0))
        for y in range(top, 72):
            c.set(x, y, P(LEAF, 5 if (x + y) % 4 else 4))
    # the pond at the left
    for y in range(120, 200):
        for x in range(0, 120):
            dx, dy = (x - 20) / 95.0, (y - 200) / 70.0
            if dx * dx + dy * dy < 1:
                c.set(x, y, P(WATER, 7 + ((x // 3 + y) % 9 == 0) * 4))
    # grass tufts and a few flowers
    for _ in range(260):
        x, y = rnd.randrange(320), rnd.randrange(80, 200)
        if c.px[y][x] is not None and c.px[y][x] // 16 == GRASS:
            c.set(x, y, P(GRASS, 11))
            c.set(x, y - 1, P(GRASS, 12))
    for _ in range(40):
        x, y = rnd.randrange(140, 320), rnd.randrange(90, 200)
        c.set(x, y, P(GOLD, 14))
    return c


def golem():
    c = Canvas(80, 80)
    def blob(cx, cy, rx, ry, shade):
        for y in range(80):
            for x in range(80):
                dx, dy = (x - cx) / rx, (y - cy) / ry
                d = dx * dx + dy * dy
                if d < 1:
                    c.set(x, y, P(STONE, max(3, min(13, shade + int((1 - d) * 4) - (2 if dx + dy > 0.5 else 0)))))
    blob(40, 50, 26, 24, 6)   # body
    blob(40, 22, 14, 12, 7)   # head
    blob(13, 52, 9, 16, 5)    # arms
    blob(67, 52, 9, 16, 5)
    blob(28, 74, 8, 6, 4)     # feet
    blob(52, 74, 8, 6, 4)
    for ex in (34, 44):
        c.rect(ex, 20, 3, 3, P(FIRE, 13))
    for x in range(30, 50):
        c.set(x, 30 + (x % 3 == 0), P(STONE, 2))
    for y in range(40, 64, 6):  # cracks
        c.set(36 + y % 5, y, P(STONE, 2))
        c.set(37 + y % 5, y + 1, P(STONE, 2))
    return c


def crowned(size, body):
    c = slime(size, body)
    w = size // 3
    x0, y0 = size // 2 - w // 2, int(size * 0.2)
    c.rect(x0, y0, w, size // 10, P(GOLD, 12))
    for i in range(3):
        c.rect(x0 + i * (w // 2) - (1 if i == 2 else 0), y0 - size // 12, 2, size // 12, P(GOLD, 14))
    return c


def frames(draw):
    strip = Canvas(150, 50)
    for f in range(3):
        draw(strip, f * 50, f)
    return strip


def flame(c, ox, f):
    for y in range(50):
        for x in range(50):
            dx = (x - 25) / (14.0 - f * 2 + 4 * math.sin(y / 5.0 + f))
            t = (50 - y) / 44.0
            if abs(dx) < 1 - t * 0.9 and y > 6:
                c.set(ox + x, y, P(FIRE, min(15, 6 + int((1 - abs(dx)) * 6) + int(t * 3))))


def wave(c, ox, f):
    for x in range(50):
        crest = 22 + int(8 * math.sin(x / 6.0 + f * 1.2))
        for y in range(crest, 48):
            c.set(ox + x, y, P(WATER, min(15, 12 - (y - crest) // 4 + (3 if y == crest else 0))))


def rocks(c, ox, f):
    rnd = random.Random(f + 5)
    for _ in range(6):
        cx, cy, r = rnd.randrange(8, 42), rnd.randrange(10, 44), rnd.randrange(4, 8)
        for y in range(-r, r + 1):
            for x in range(-r, r + 1):
                if x * x + y * y <= r * r:
                    c.set(ox + cx + x, cy + y, P(STONE, 5 + (3 if x + y < 0 else 0)))


def spark(c, ox, f):
    for a in range(0, 360, 30):
        ang = math.radians(a + f * 15)
        for r in range(0, 10 + f * 6):
            c.set(ox + 25 + int(r * math.cos(ang)), 25 + int(r * math.sin(ang)), P(GOLD, 15 - r // 3))
    c.rect(ox + 22, 22, 7, 7, P(GOLD, 15))


def leaves(c, ox, f):
    for i in range(7):
        ang = i * 0.9 + f * 0.5
        x, y = 25 + int(16 * math.cos(ang)), 25 + int(16 * math.sin(ang))
        c.rect(ox + x - 3, y - 1, 6, 3, P(LEAF, 9 + i % 3))
        c.set(ox + x + 3, y, P(LEAF, 13))


def sparkle(c, ox, f):
    rnd = random.Random(f)
    for _ in range(14):
        x, y = rnd.randrange(6, 44), rnd.randrange(6, 44)
        for d in range(-2, 3):
            c.set(ox + x + d, y, P(GOLD, 15))
            c.set(ox + x, y + d, P(GOLD, 15))
        c.set(ox + x, y, P(0, 15))


def shadow(c, ox, f):
    for y in range(50):
        for x in range(50):
            d = math.hypot(x - 25, y - 25)
            if d < 8 + f * 6 and (x + y + f) % 2 == 0:
                c.set(ox + x, y, P(PURPLE, 9 - int(d / 4)))


def bog_walk():
    c = Canvas(160, 20)
    for f in range(8):
        for y in range(12, 20):
            for x in range(2, 18):
                dx, dy = (x - 10) / 8.0, (y - 17) / 3.5
                if dx * dx + dy * dy < 1:
                    c.set(f * 20 + x, y, P(WOOD, 4 + (x + y + f) % 3))
        c.rect(f * 20 + 6 + f % 3, 13 - f % 2, 2, 2, P(WATER, 12))
    return c


if __name__ == "__main__":
    out = os.path.join(DEMO, "sprites")
    field().save(os.path.join(DEMO, "pictures", "field.png"))
    golem().save(os.path.join(out, "golem.png"))
    slime(34, FIRE).save(os.path.join(out, "ember.png"))
    slime(34, PURPLE).save(os.path.join(out, "imp.png"))
    crowned(80, GRASS).save(os.path.join(out, "bog_king.png"))
    bog_walk().save(os.path.join(out, "bog_walk.png"))
    for name, draw in (("flame", flame), ("wave", wave), ("rocks", rocks), ("spark", spark), ("leaves", leaves),
                       ("sparkle", sparkle), ("shadow", shadow)):
        frames(draw).save(os.path.join(out, name + ".png"))
    print("battle pictures written")
