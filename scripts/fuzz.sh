#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for SECONDS (default 60) from seeds made of
# the example folder's files and small pictures, with JOBS workers (default 1): fuzz_readers,
# each reader of outside files alone, then fuzz_pixolan, whole sessions on folders made of the
# input and the import of its pictures. A crash, a leak, a hang or an input that takes too long
# fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
command -v clang++ >/dev/null || { echo "fuzzing needs clang++" >&2; exit 1; }
seconds="${1:-60}"
jobs="${2:-1}"
CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPIXOLAN_FUZZ=ON \
  -DPIXOLAN_TESTS=OFF >/dev/null
cmake --build build-fuzz --target fuzz_pixolan fuzz_readers
seeds=build-fuzz/seeds
rm -rf "$seeds"
mkdir -p "$seeds/session" "$seeds/readers" build-fuzz/corpus build-fuzz/corpus-readers
python3 - "$seeds" <<'PY'
import pathlib, struct, sys, zlib
out = pathlib.Path(sys.argv[1]); demo = pathlib.Path("examples/demo")

def png(width, height, colour_type, rows, palette=b"", transparency=b""):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    body = chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0))
    if palette:
        body += chunk(b"PLTE", palette)
    if transparency:
        body += chunk(b"tRNS", transparency)
    raw = b"".join(b"\0" + row for row in rows)
    return b"\x89PNG\r\n\x1a\n" + body + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b"")

# Small pictures of every colour type the import takes: 16x8 pixels, two tiles, one mirrored.
greys = [bytes([0, 85, 170, 255, 255, 170, 85, 0] * 2) for _ in range(8)]
pictures = [
    png(16, 8, 0, greys),
    png(16, 8, 2, [bytes(sum(([v, v // 2, 255 - v] for v in row), [])) for row in greys]),
    png(16, 8, 6, [bytes(sum(([v, v, v, 0 if v == 0 else 255] for v in row), [])) for row in greys]),
    png(16, 8, 3, [bytes(v // 85 for v in row) for row in greys],
        palette=bytes([255, 255, 255, 170, 170, 170, 85, 85, 85, 0, 0, 0]), transparency=b"\0"),
]
# The builder's bytes: sides 16x8, a colour type and depth, then rows with their filter bytes.
built = bytes([15, 7, 0, 3, 0, 3, 1, 0]) + b"".join(b"\0" + row for row in greys)

def entry(kind, name, content):
    return bytes([kind, name]) + struct.pack("<H", len(content)) + content
tiles, level, title, beep = [(demo / n).read_bytes()
                             for n in ("tiles.gbr", "level.gbm", "title.gbm", "beep.wav")]
folder = entry(0, 0, tiles) + entry(1, 0, level) + entry(1, 3, title) + entry(4, 3, title)
extras = entry(5, 0, beep) + entry(2, 0, beep[44:300]) + entry(3, 0, bytes(100)) + \
    entry(4, 0, b"\tdb $00,$01 ; x\r\nlabel:dw 1,2\r\n") + entry(3, 1, bytes(5000))
pics = entry(7, 0, b"\x01" + pictures[0]) + entry(7, 1, b"\x00" + built) + \
    entry(7, 2, b"\x01" + pictures[3])
session = out / "session"
# Options: boxes (18 bits), then the dialogs' answers and the scales.
for i, boxes in enumerate([0x0, 0x3ff0f, 0x1e30f, 0x2e3ff, 0x0f8ff]):
    for j, more in enumerate([0x0, 0x1800f, 0x3ffff]):
        options = struct.pack("<I", boxes)[:3] + struct.pack("<I", more)[:3]
        session.joinpath(f"folder-{i}-{j}").write_bytes(options + folder + extras)
session.joinpath("two-tilesets").write_bytes(bytes([0, 3, 0, 3, 0, 0]) + folder + entry(0, 2, tiles))
session.joinpath("pictures").write_bytes(bytes([3, 0, 0, 0, 0, 0]) + pics)
session.joinpath("pictures-and-folder").write_bytes(bytes([3, 0, 0, 0, 0, 0x60]) + folder + pics)

readers = out / "readers"
seeds = {"tileset": b"\0" + tiles,
         "map-old": b"\1" + struct.pack("<H", len(tiles)) + tiles + level,
         "map-new": b"\1" + struct.pack("<H", len(tiles)) + tiles + title,
         "z80": b"\3\tdb $00,$01 ; x\r\nlabel:dw 1,2\r\n\tinclude \"a.z80\"\r\n",
         "bin": b"\3" + bytes(300),
         "built": b"\5" + built,
         "built-indexed": b"\5" + bytes([15, 7, 2, 1, 0, 3, 1, 0]) + bytes([255, 255, 255, 0, 0, 0, 85, 85, 85, 9]) + b"".join(b"\0" + bytes([0x1b]) * 4 for _ in range(8))}
for flags in range(8):
    seeds[f"wave-{flags}"] = b"\2" + bytes([flags]) + beep
for n, picture in enumerate(pictures):
    seeds[f"png-{n}"] = b"\4" + picture + bytes([n * 5])
seeds["tiled-csv"] = (b"\7<?xml version=\"1.0\"?><map orientation=\"orthogonal\" width=\"2\" height=\"1\" "
                      b"tilewidth=\"8\" tileheight=\"8\" infinite=\"0\"><tileset firstgid=\"1\" tilewidth=\"8\" "
                      b"tileheight=\"8\" tilecount=\"2\" columns=\"2\"><image source=\"tiles.png\"/><tile id=\"1\">"
                      b"<properties><property name=\"c\" type=\"int\" value=\"2\"/></properties></tile></tileset>"
                      b"<layer name=\"a\" width=\"2\" height=\"1\"><data encoding=\"csv\">1,2147483650</data>"
                      b"</layer></map>")
seeds["tiled-zlib"] = (b"\7<map orientation=\"orthogonal\" width=\"1\" height=\"1\" tilewidth=\"8\" "
                       b"tileheight=\"8\"><tileset firstgid=\"1\" tilewidth=\"8\" tileheight=\"8\" tilecount=\"2\">"
                       b"<image source=\"tiles.png\"/></tileset><layer name=\"a\" width=\"1\" height=\"1\">"
                       b"<data encoding=\"base64\" compression=\"zlib\">eJxjZGBgAAAACAAC</data></layer></map>")
seeds["palettes-text"] = b"\6; greys\n#ffffff #AAAAAA #555555 #000000\n#ff0000 # red\n"
seeds["palettes-gimp"] = b"\6GIMP Palette\nName: x\n255 255 255 white\n0 0 0\n"
seeds["palettes-jasc"] = b"\6JASC-PAL\r\n0100\r\n2\r\n255 255 255\r\n0 0 0\r\n"
for n, picture in enumerate(pictures):
    seeds[f"palettes-png-{n}"] = b"\6" + picture
# A border of one blank tile and one palette, every entry tile 0 of palette 4.
seeds["border"] = b"\x08SGBB\x01\x01\x01\x00" + bytes(32) + b"\x00\x10" * (32 * 28) + bytes(32)
for name, data in seeds.items():
    readers.joinpath(name).write_bytes(data)
PY
# libFuzzer ends its processes without running their exit handlers: the working folders of the
# targets go into a temporary folder of this run (in memory where the machine has /dev/shm,
# which makes the sessions' folders faster), removed when it ends, however it ends.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then scratch="$(mktemp -d -p /dev/shm)"; else scratch="$(mktemp -d)"; fi
trap 'rm -rf "$scratch"' EXIT
run() {
  local target="$1" corpus="$2" seed="$3" max_len="$4"
  echo "== $target: ${seconds} s, $jobs worker(s)"
  local parallel=()
  [ "$jobs" -gt 1 ] && parallel=(-workers="$jobs" -jobs="$jobs")
  TMPDIR="$scratch" "./build-fuzz/fuzz/$target" -max_total_time="$seconds" -max_len="$max_len" \
    -timeout=10 -artifact_prefix=build-fuzz/ "${parallel[@]}" "$corpus" "$seed"
}
run fuzz_readers build-fuzz/corpus-readers "$seeds/readers" 65536
run fuzz_pixolan build-fuzz/corpus "$seeds/session" 65536
