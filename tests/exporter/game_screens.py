#!/usr/bin/env python3
"""Draws the screens of a small game as PNG pictures: game_screens.py FOLDER.

They are drawn as a game's artist draws them, so that the packers are measured on the data of a
game rather than on noise: a title screen of a large picture (many tiles of their own, numbered
in order by the import) over a plain ground, a scrolling level of bricks, ground, pipes and
clouds (wide rows that repeat, mirrored pieces), an overworld of grass, trees, water and paths
(blocks of 2x2 tiles repeated, with their mirror images), and a font of two colours. Each uses
a few palettes of four colours, so the maps carry attributes. Nothing random is left to chance:
the same seed draws the same pictures."""
import math
import random
import struct
import sys
import zlib

rng = random.Random(1989)


class Picture:
    def __init__(self, width, height, colour):
        self.width, self.height = width, height
        self.px = [[colour] * width for _ in range(height)]

    def put(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.px[y][x] = colour

    def box(self, x0, y0, x1, y1, colour):
        for y in range(y0, y1):
            for x in range(x0, x1):
                self.put(x, y, colour)

    def save(self, path):
        rows = bytearray()
        for row in self.px:
            rows.append(0)
            for c in row:
                rows += bytes(c)

        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n" +
                    chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)) +
                    chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b""))


# Palettes of four colours, light to dark, as an artist picks them.
SKY = [(224, 248, 255), (160, 216, 248), (96, 160, 224), (32, 64, 128)]
BRICK = [(248, 208, 160), (216, 120, 64), (144, 56, 24), (40, 16, 8)]
GRASS = [(200, 248, 136), (104, 200, 72), (40, 128, 40), (8, 48, 16)]
PIPE = [(232, 255, 232), (120, 216, 120), (24, 136, 56), (0, 40, 16)]
WATER = [(208, 232, 255), (96, 152, 248), (40, 80, 200), (8, 24, 88)]
STONE = [(240, 240, 232), (176, 168, 160), (104, 96, 96), (32, 32, 40)]
LOGO = [SKY[0], BRICK[1], BRICK[2], BRICK[3]]
INK = [(255, 255, 255), (170, 170, 170), (85, 85, 85), (0, 0, 0)]


def title(path):
    # 160x144: a sky, a logo of curves and shading (tiles of its own), a hill, a line of text.
    p = Picture(160, 144, SKY[0])
    for y in range(40, 88):
        for x in range(16, 144):
            u, v = (x - 80) / 64, (y - 64) / 24
            r = u * u + v * v
            if r < 1:
                shade = int(3 * (1 - r) + 2 * math.sin(x / 7.0) * math.cos(y / 5.0))
                p.put(x, y, LOGO[max(0, min(3, shade))])
    for x in range(160):
        top = 112 + int(6 * math.sin(x / 13.0))
        for y in range(top, 144):
            p.put(x, y, GRASS[1] if (x + y) % 7 else GRASS[2])
        p.put(x, top, GRASS[3])
    glyphs = [rng.getrandbits(35) for _ in range(10)]
    for i, g in enumerate(glyphs):
        for gy in range(7):
            for gx in range(5):
                if (g >> (gy * 5 + gx)) & 1:
                    p.put(40 + i * 8 + gx, 96 + gy, INK[3])
    p.save(path)


def brick_tile(x, y):
    r, off = y % 8, 4 if (y // 8) % 2 else 0
    return BRICK[3] if r == 7 or (x + off) % 8 == 7 else BRICK[2] if r == 0 or (x + off) % 8 == 0 else BRICK[1]


def level(path):
    # 512x144, scrolled: sky and clouds, platforms of bricks, pipes, a ground of two rows.
    p = Picture(512, 144, SKY[1])
    for cx in range(40, 512, 96):
        cy = 24 + (cx // 96 % 2) * 8
        for y in range(cy - 8, cy + 8):
            for x in range(cx - 16, cx + 16):
                d = ((x - cx) / 16) ** 2 + ((y - cy) / 8) ** 2
                if d < 1:
                    p.put(x, y, SKY[0] if d < 0.6 else SKY[2])
    for y in range(128, 144):
        for x in range(512):
            p.put(x, y, brick_tile(x, y))
    for x0, y0, w in ((64, 80, 48), (176, 64, 32), (288, 88, 64), (400, 72, 40)):
        for y in range(y0, y0 + 8):
            for x in range(x0, x0 + w):
                p.put(x, y, brick_tile(x, y))
    for x0, h in ((136, 32), (248, 48), (360, 24), (456, 40)):
        for y in range(128 - h, 128):
            for x in range(x0, x0 + 16):
                i = x - x0
                edge = min(i, 15 - i)  # the pipe is its own mirror image
                c = PIPE[3] if edge == 0 else PIPE[0] if edge == 2 else PIPE[1] if edge < 6 else PIPE[2]
                p.put(x, y, PIPE[3] if y == 128 - h else c)
    pipes = [x0 for x0, _ in ((136, 32), (248, 48), (360, 24), (456, 40))]
    for x in range(0, 512, 32):
        if any(x0 - 16 < x + 4 < x0 + 16 for x0 in pipes):
            continue
        for y in range(120, 128):
            for dx in range(12):
                if abs(dx - 6) < 8 - (y - 120):
                    p.put(x + 4 + dx, y, GRASS[2] if dx % 3 else GRASS[1])
    p.save(path)


def tree(p, x0, y0):
    # 16x16, its left and right halves mirror images.
    for y in range(16):
        for i in range(8):
            if y < 11:
                d = ((i - 8) / 8) ** 2 + ((y - 6) / 6) ** 2
                c = GRASS[3] if d > 0.8 else GRASS[2] if (i + y) % 4 == 0 else GRASS[1]
                if d >= 1:
                    continue
            else:
                if i < 5:
                    continue
                c = GRASS[3] if i == 5 else GRASS[2]
            p.put(x0 + i, y0 + y, c)
            p.put(x0 + 15 - i, y0 + y, c)


def overworld(path):
    # 256x256: grass, a lake, a path, trees and a house, in blocks of 16x16.
    p = Picture(256, 256, GRASS[0])
    for y in range(144, 224):
        for x in range(24, 136):
            d = ((x - 80) / 56) ** 2 + ((y - 184) / 40) ** 2
            if d < 1:
                wave = (x + int(3 * math.sin(y / 3.0))) % 8 < 2
                p.put(x, y, WATER[3] if d > 0.85 else WATER[1] if wave else WATER[2])
    for y in range(256):
        for x in range(160, 176):
            p.put(x, y, STONE[0] if (x + y) % 5 else STONE[1])
    for x in range(256):
        for y in range(96, 112):
            p.put(x, y, STONE[0] if (x + y) % 5 else STONE[1])
    for ty in range(0, 96, 16):
        for tx in range(0, 160, 16):
            if (tx // 16 + ty // 16) % 2 == 0:
                tree(p, tx, ty)
    for ty in range(128, 256, 32):
        tree(p, 192, ty)
        tree(p, 224, ty)
    p.box(192, 16, 240, 40, BRICK[2])
    for x in range(184, 248):
        for y in range(0, 16):
            if abs(x - 216) < y * 2 + 2:
                p.put(x, y, BRICK[3] if y % 4 == 3 else BRICK[1])
    p.box(208, 28, 224, 40, BRICK[3])
    # Flowers on the tiles of plain grass alone, so that no tile takes a fifth colour.
    for ty in range(0, 256, 8):
        for tx in range(0, 256, 8):
            if (tx // 8 * 3 + ty // 8) % 5 == 0 and all(
                    p.px[y][x] == GRASS[0] for y in range(ty, ty + 8) for x in range(tx, tx + 8)):
                p.put(tx + 2, ty + 3, GRASS[1])
                p.put(tx + 5, ty + 6, GRASS[1])
    p.save(path)


def font(path):
    # 128x48: 96 glyphs of strokes in two colours (0 and 3), each 8x8 with a blank column.
    p = Picture(128, 48, INK[0])
    strokes = [((1, 1), (5, 1)), ((1, 1), (1, 6)), ((5, 1), (5, 6)), ((1, 6), (5, 6)),
               ((1, 3), (5, 3)), ((3, 1), (3, 6)), ((1, 1), (5, 6)), ((5, 1), (1, 6))]
    for g in range(96):
        x0, y0 = (g % 16) * 8, (g // 16) * 8
        chosen = [s for i, s in enumerate(strokes) if (g * 37 + 11) >> (i % 7) & 1 and i != g % 8]
        for (ax, ay), (bx, by) in chosen[:4]:
            steps = max(abs(bx - ax), abs(by - ay))
            for t in range(steps + 1):
                p.put(x0 + ax + (bx - ax) * t // steps, y0 + ay + (by - ay) * t // steps, INK[3])
    p.save(path)


folder = sys.argv[1]
title(folder + "/title.png")
level(folder + "/level.png")
overworld(folder + "/overworld.png")
font(folder + "/font.png")
