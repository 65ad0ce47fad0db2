#!/usr/bin/env bash
# Builds the fuzz target with clang and runs it for SECONDS (default 60) from seeds made of the
# example folder's files.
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
tiles = (demo / "tiles.gbr").read_bytes()
for i, map_name in enumerate(["level.gbm", "title.gbm"]):
    for mode in (0, 3 * 11, 3 * 42):
        out.joinpath(f"map{i}-{mode}").write_bytes(bytes([mode]) + struct.pack("<H", len(tiles)) + tiles + (demo / map_name).read_bytes())
out.joinpath("wave").write_bytes(bytes([1]) + (demo / "beep.wav").read_bytes())
out.joinpath("text").write_bytes(bytes([2]) + b"\tdb $00,$01 ; x\r\nlabel:dw 1,2\r\n")
PY
./build-fuzz/fuzz/fuzz_pixolan -max_total_time="${1:-60}" -max_len=65536 -timeout=10 \
  -artifact_prefix=build-fuzz/ \
  build-fuzz/corpus "$seeds"
