#!/usr/bin/env python3
"""Writes a grey PNG for the command line's tests: picture.py OUT WIDTH HEIGHT DISTINCT SEED.

Its 8x8 tiles are DISTINCT different patterns of four greys (chosen by SEED), repeated over the
picture row by row, so that the import makes DISTINCT tiles of one palette and a map of
WIDTH/8 x HEIGHT/8 cells."""
import random
import struct
import sys
import zlib

out, width, height, distinct, seed = sys.argv[1], *map(int, sys.argv[2:6])
rng = random.Random(seed)
tiles = [bytes(rng.choice((0, 85, 170, 255)) for _ in range(64)) for _ in range(distinct)]
across = width // 8
rows = bytearray()
for y in range(height):
    rows.append(0)  # no filter
    for x in range(0, width, 8):
        rows += tiles[((y // 8) * across + x // 8) % distinct][(y % 8) * 8:(y % 8) * 8 + 8]


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


with open(out, "wb") as f:
    f.write(b"\x89PNG\r\n\x1a\n" +
            chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 0, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(bytes(rows))) + chunk(b"IEND", b""))
