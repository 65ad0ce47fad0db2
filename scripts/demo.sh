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
echo "optimized files: $(cd build/demo/optimized && ls | tr '\n' ' ')"
