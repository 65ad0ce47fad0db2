#!/usr/bin/env bash
# Builds and runs every test, in the release build and in the sanitizer build, then the Windows
# build's tests under wine, then a bounded run of each fuzz target over its seeds.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="$(nproc 2>/dev/null || echo 2)"
for kind in release asan; do
  bash scripts/build.sh "$kind"
  dir=build; [ "$kind" = asan ] && dir=build-asan
  echo "== tests ($kind)"
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir "$dir" -j "$jobs" --output-on-failure --timeout 300
done
echo "== tests (windows, under wine)"
bash scripts/build.sh windows
# One X display for the window's tests, one wine prefix (made on the first run) whose server
# runs detached from ctest's pipes and is stopped at the end.
export WINEPREFIX="$PWD/build-win/wine"
xvfb-run -a bash -c 'bash scripts/wine-prefix.sh || exit 1
  ctest --test-dir build-win -j "$1" --output-on-failure --timeout 300
  status=$?
  bash scripts/wine-prefix.sh stop
  exit $status' windows-tests "$jobs"
echo "== fuzzing (30 s each target)"
mkdir -p build-fuzz
if ! bash scripts/fuzz.sh 30 >build-fuzz/fuzz.log 2>&1; then
  tail -n 60 build-fuzz/fuzz.log
  echo "fuzzing found a fault: see build-fuzz/fuzz.log and the crash-, leak-, oom- or timeout- file in build-fuzz/"
  exit 1
fi
grep -E "^Done [0-9]+ runs" build-fuzz/fuzz.log || true
