#!/usr/bin/env bash
# Configures and builds one configuration: `build` (release, warnings as errors) by default,
# `asan` for the AddressSanitizer and UndefinedBehaviorSanitizer build of the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

kind="${1:-release}"
case "$kind" in
  release) dir=build; flags=(-DCMAKE_BUILD_TYPE=Release) ;;
  asan) dir=build-asan; flags=(-DCMAKE_BUILD_TYPE=Debug -DPIXOLAN_SANITIZE=ON) ;;
  *) echo "usage: scripts/build.sh [release|asan]" >&2; exit 2 ;;
esac
jobs="$(nproc 2>/dev/null || echo 2)"
cmake -S . -B "$dir" -G Ninja -DPIXOLAN_WERROR=ON "${flags[@]}" >/dev/null
cmake --build "$dir" -j "$jobs"
