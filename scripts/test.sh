#!/usr/bin/env bash
# Builds and runs every test, in the release build and in the sanitizer build, then a bounded
# run of the fuzz target over its seeds.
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
echo "== fuzzing (30 s)"
mkdir -p build-fuzz
if ! bash scripts/fuzz.sh 30 >build-fuzz/fuzz.log 2>&1; then
  tail -n 60 build-fuzz/fuzz.log
  echo "fuzzing found a fault: see build-fuzz/fuzz.log and the crash- or timeout- file in build-fuzz/"
  exit 1
fi
grep -E "^Done [0-9]+ runs" build-fuzz/fuzz.log || true
