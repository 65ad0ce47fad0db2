#!/usr/bin/env bash
# Builds pixolan and runs it on a copy of the bundled example folder (build/demo), so that the
# repository stays as it is: optimize, then export the optimized folder.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh release >/dev/null
rm -rf build/demo
cp -r examples/demo build/demo
./build/pixolan optimize --same-palette-redundancy --hflip-redundancy --vflip-redundancy \
  --remove-unused-tiles --write-relocation-list build/demo
./build/pixolan export --export-palette --export-tileset --export-rows --export-columns \
  --map-16bit --isas-format build/demo/optimized
echo "optimized: $(cd build/demo/optimized && ls -p | grep -v / | tr '\n' ' ')"
echo "exported:  $(cd build/demo/optimized/exported && ls | tr '\n' ' ')"
