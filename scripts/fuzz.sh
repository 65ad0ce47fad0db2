#!/usr/bin/env bash
# Builds the fuzz target with clang and runs it for SECONDS (default 60) from seeds made of the
# example folder's files. A crash, a leak, a hang or an input that takes too long fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
command -v clang++ >/dev/null || { echo "fuzzing needs clang++" >&2; exit 1; }
CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPIXOLAN_FUZZ=ON \
  -DPIXOLAN_TESTS=OFF >/dev/null
cmake --build build-fuzz --target fuzz_pixolan
seeds=build-fuzz/seeds
mkdir -p "$seeds" build-fuzz/corpus
python3 - "$seeds" <<'PY'
import pathlib, struct, sys
out = pathlib.Path(sys.argv[1]); demo = pathlib.Path("examples/demo")
def entry(kind, name, content):
    return bytes([kind, name]) + struct.pack("<H", len(content)) + content
tiles, level, title, beep = [(demo / n).read_bytes()
                             for n in ("tiles.gbr", "level.gbm", "title.gbm", "beep.wav")]
folder = entry(0, 0, tiles) + entry(1, 0, level) + entry(1, 3, title) + entry(4, 3, title)
extras = entry(5, 0, beep) + entry(2, 0, beep[44:300]) + entry(3, 0, bytes(100)) + \
    entry(4, 0, b"\tdb $00,$01 ; x\r\nlabel:dw 1,2\r\n") + entry(3, 1, bytes(5000))
# Options: boxes (18 bits), then the dialogs' answers and the scales.
for i, boxes in enumerate([0x0, 0x3ff0f, 0x1e30f, 0x2e3ff, 0x0f8ff]):
    for j, more in enumerate([0x0, 0x1800f, 0x3ffff]):
        options = struct.pack("<I", boxes)[:3] + struct.pack("<I", more)[:3]
        out.joinpath(f"folder-{i}-{j}").write_bytes(options + folder + extras)
out.joinpath("two-tilesets").write_bytes(bytes([0, 3, 0, 3, 0, 0]) + folder + entry(0, 2, tiles))
PY
# libFuzzer ends its processes without running their exit handlers: the working folders of the
# target go into a temporary folder of this run, removed when it ends, however it ends.
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
TMPDIR="$scratch" ./build-fuzz/fuzz/fuzz_pixolan -max_total_time="${1:-60}" -max_len=65536 -timeout=10 \
  -artifact_prefix=build-fuzz/ \
  build-fuzz/corpus "$seeds"
