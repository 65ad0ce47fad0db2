#!/usr/bin/env bash
# Builds pixolan and runs it on the bundled example folder.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh release >/dev/null
./build/pixolan scan examples/demo
