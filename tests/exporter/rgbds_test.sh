#!/usr/bin/env bash
# Every RGBDS output assembles with RGBDS's own assembler: the plain and packed exports of the
# example folder, the samples and the unpacker, each INCLUDEd into a section of its own. RGBDS
# is no Debian package: where rgbasm is not installed the test says so and is skipped (77).
set -u
pixolan="$1"
example="$2"
command -v rgbasm >/dev/null || { echo "skipped: rgbasm (RGBDS) is not installed here"; exit 77; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp -r "$example" "$work/w"
failed=0
for packed in "" "--compact-tileset --compact-maps" "--compact-tileset --compact-maps --pack lz"; do
  rm -rf "$work/w/exported"
  # shellcheck disable=SC2086
  "$pixolan" -q scan --wav --syntax rgbds "$work/w" >/dev/null
  # shellcheck disable=SC2086
  "$pixolan" -q export --export-palette --export-tileset --export-rows --export-columns \
    --map-16bit --separate-attributes --export-unpacker --syntax rgbds $packed "$work/w" ||
    { echo "the export ${packed:-plain} failed"; failed=1; continue; }
  for f in "$work/w/exported"/*.asm; do
    printf 'SECTION "data", ROMX\nINCLUDE "%s"\n' "$f" >"$work/one.asm"
    if ! out="$(rgbasm -o "$work/one.o" "$work/one.asm" 2>&1)"; then
      echo "rgbasm refuses $(basename "$f"): $out"
      failed=1
    fi
  done
done
[ "$failed" = 0 ] && echo "every RGBDS output assembles"
exit "$failed"
