#!/usr/bin/env bash
# Configures and builds one configuration: `build` (release, warnings as errors) by default,
# `asan` for the AddressSanitizer and UndefinedBehaviorSanitizer build of the tests, `windows`
# for the Windows programs and their tests (`build-win`, with mingw-w64; the tests run under
# wine).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

kind="${1:-release}"
case "$kind" in
  release) dir=build; flags=(-DCMAKE_BUILD_TYPE=Release) ;;
  asan) dir=build-asan; flags=(-DCMAKE_BUILD_TYPE=Debug -DPIXOLAN_SANITIZE=ON) ;;
  windows) dir=build-win; flags=(-DCMAKE_BUILD_TYPE=Release
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64.cmake") ;;
  *) echo "usage: scripts/build.sh [release|asan|windows]" >&2; exit 2 ;;
esac
jobs="$(nproc 2>/dev/null || echo 2)"
cmake -S . -B "$dir" -G Ninja -DPIXOLAN_WERROR=ON "${flags[@]}" >/dev/null
cmake --build "$dir" -j "$jobs"
