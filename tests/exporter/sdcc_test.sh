#!/usr/bin/env bash
# The C outputs of every exporter and of the samples compile with Debian's sdcc for the Game
# Boy's CPU, and a tiny program that includes their headers and sums their arrays links; so do
# the packed outputs of both forms with their unpackers.
set -eu
pixolan="$1"
example="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp -r "$example" "$work/demo"
"$pixolan" -q export --export-palette --export-tileset --export-rows --export-columns \
  --map-16bit --separate-attributes --syntax c --c-bank 1 "$work/demo"
"$pixolan" -q scan --wav --no-resample --syntax c "$work/demo"
cd "$work/demo/exported"
for source in *.c; do
  sdcc -msm83 -c "$source" || { echo "FAIL: sdcc on $source"; exit 1; }
done
cat > "$work/main.c" <<'C'
#include "exported/tiles_tileset.h"
#include "exported/tiles_palette.h"
#include "exported/level_x.h"
#include "exported/level_attributes_y.h"
#include "exported/beep_sample.h"
unsigned int sum(void) {
  unsigned int s = 0, i;
  for (i = 0; i < TILES_TILESET_SIZE; ++i) s += tiles_tileset[i];
  for (i = 0; i < TILES_PALETTE_SIZE / 2; ++i) s += tiles_palette[i];
  for (i = 0; i < LEVEL_X_SIZE; ++i) s += level_x[i];
  for (i = 0; i < LEVEL_ATTRIBUTES_Y_WIDTH * LEVEL_ATTRIBUTES_Y_HEIGHT; ++i) {
    s += level_attributes_y[i];
  }
  return s + beep_sample[BEEP_SAMPLE_SIZE - 1] + TILES_TILESET_COUNT + TILES_PALETTE_BANK;
}
void main(void) { volatile unsigned int s = sum(); (void)s; }
C
cd "$work/demo"
sdcc -msm83 -I "$work/demo" -c "$work/main.c" -o "$work/main.rel"
sdcc -msm83 --no-std-crt0 --code-loc 0x200 "$work/main.rel" exported/*.rel -o "$work/main.ihx" \
  || { echo "FAIL: the program does not link"; exit 1; }
[ -s "$work/main.ihx" ] || { echo "FAIL: no program"; exit 1; }
echo "the C outputs compile and link"

# Packed in the lz form: the outputs and pixolan_unlz compile, and a program that unpacks the
# tileset with it links.
"$pixolan" -q export --export-tileset --export-rows --map-8bit --separate-attributes \
  --compact-tileset --compact-maps --pack lz --syntax c -o "$work/lz" "$work/demo"
cd "$work/lz"
for source in *.c; do
  sdcc -msm83 -c "$source" || { echo "FAIL: sdcc on $source (lz)"; exit 1; }
done
cat > "$work/unlz_main.c" <<'C'
#include "tiles_tileset_packed.h"
#include "pixolan_unlz.h"
unsigned char room[TILES_TILESET_PACKED_UNPACKED_SIZE];
void main(void) {
  volatile unsigned char *end = pixolan_unlz(room, tiles_tileset_packed);
  (void)end;
}
C
sdcc -msm83 -I "$work/lz" -c "$work/unlz_main.c" -o "$work/unlz_main.rel"
sdcc -msm83 --no-std-crt0 --code-loc 0x200 --data-loc 0xc000 "$work/unlz_main.rel" ./*.rel \
  -o "$work/unlz.ihx" || { echo "FAIL: the program of the lz form does not link"; exit 1; }
[ -s "$work/unlz.ihx" ] || { echo "FAIL: no program of the lz form"; exit 1; }
echo "the C outputs of the lz form and pixolan_unlz compile and link"

# The metasprite tables of a sprite sheet in GBDK's form and pixolan_metasprite compile, and a
# program that places a frame with it links.
python3 - "$work/sheet.png" <<'PY'
import struct, sys, zlib
rows = b""
for y in range(16):
    rows += b"\0" + b"".join(bytes((200, 40, 40, 255)) if (x + y) % 3 else bytes(4) for x in range(32))
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
open(sys.argv[1], "wb").write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 32, 16, 8, 6, 0, 0, 0))
                              + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))
PY
"$pixolan" -q import --sprites 16x16 --sprite-size 8x16 "$work/sheet.png" "$work/sprites"
"$pixolan" -q export --export-metasprites --syntax c -o "$work/ms" "$work/sprites"
cd "$work/ms"
for source in *.c; do
  sdcc -msm83 -c "$source" || { echo "FAIL: sdcc on $source (metasprites)"; exit 1; }
done
cat > "$work/ms_main.c" <<'C'
#include "sheet_metasprites.h"
#include "pixolan_metasprite.h"
unsigned char shadow[160];
void main(void) {
  volatile unsigned char *end = pixolan_metasprite(shadow, sheet_metasprites[1], 88, 80);
  (void)end;
}
C
sdcc -msm83 -I "$work/ms" -c "$work/ms_main.c" -o "$work/ms_main.rel"
sdcc -msm83 --no-std-crt0 --code-loc 0x200 --data-loc 0xc000 "$work/ms_main.rel" ./*.rel \
  -o "$work/ms.ihx" || { echo "FAIL: the program that places a metasprite does not link"; exit 1; }
[ -s "$work/ms.ihx" ] || { echo "FAIL: no program of the metasprites"; exit 1; }
echo "the metasprite tables and pixolan_metasprite compile and link"

# GBDK's autobanker: each source compiles without GBDK's headers, its object defines the bank
# reference ___bank_NAME that BANK(NAME) reads, and a file that asks for the bank compiles.
mkdir "$work/auto"
cp "$example/tiles.gbr" "$example/level.gbm" "$work/auto/"
"$pixolan" -q export --export-palette --export-tileset --export-rows --syntax c --c-bank 255 \
  "$work/auto"
cd "$work/auto/exported"
for source in *.c; do
  name="${source%.c}"
  grep -q '^#pragma bank 255' "$source" || { echo "FAIL: $source has no autobank pragma"; exit 1; }
  ! grep -q '_BANK 255' "$name.h" || { echo "FAIL: $name.h claims bank 255"; exit 1; }
  sdcc -msm83 -c "$source" || { echo "FAIL: sdcc on the autobanked $source"; exit 1; }
  # The object file is text: "S SYMBOL Def..." defines a symbol (sdnm leaves out the first).
  grep -q "^S ___bank_$name Def" "$name.rel" ||
    { echo "FAIL: $name.rel defines no ___bank_$name"; exit 1; }
  grep -q "^S _$name Def" "$name.rel" || { echo "FAIL: $name.rel has no _$name"; exit 1; }
done
cat > "$work/bank.c" <<'C'
#include "exported/tiles_tileset.h"
#define BANK(VARNAME) ((unsigned char)&__bank_##VARNAME)
unsigned char banks(void) { return TILES_TILESET_BANK + BANK(tiles_tileset); }
C
sdcc -msm83 -I "$work/auto" -c "$work/bank.c" -o "$work/bank.rel" ||
  { echo "FAIL: the bank of an autobanked output cannot be asked for"; exit 1; }
echo "the autobanked C outputs compile and carry their bank references"

# Names the cleaning of labels changes: every C output still compiles, its #include naming its
# header as it is written, and one program includes every header.
mkdir "$work/names"
cp "$example/tiles.gbr" "$work/names/"
for name in level-1 map.b3 1st "my map" "mäp"; do cp "$example/level.gbm" "$work/names/$name.gbm"; done
cp "$example/level.gbm" "$work/names/q\"uote.gbm"
status=0
err="$("$pixolan" -q export --export-palette --export-tileset --export-rows --map-16bit \
  --separate-attributes --syntax c "$work/names" 2>&1)" || status=$?
[ "$status" -eq 1 ] || { echo "FAIL: a name with a quote ended with $status"; exit 1; }
grep -q "^pixolan: invalid file name: q\"uote.gbm: its name holds a quote" <<<"$err" ||
  { echo "FAIL: the quote was not named: $err"; exit 1; }
[ ! -e "$work/names/exported/q\"uote_x.c" ] || { echo "FAIL: a source with a quote was written"; exit 1; }
tileset="$work/tileset"
mkdir "$tileset"
cp "$example/tiles.gbr" "$tileset/tiles.b3.gbr"
"$pixolan" -q export --export-palette --export-tileset --syntax c "$tileset"
cp "$tileset"/exported/* "$work/names/exported/"
cd "$work/names/exported"
: >"$work/all.c"
for source in *.c; do
  sdcc -msm83 -c "$source" || { echo "FAIL: sdcc on $source"; exit 1; }
  printf '#include "exported/%s.h"\n' "${source%.c}" >>"$work/all.c"
done
printf 'void main(void) {}\n' >>"$work/all.c"
cd "$work/names"
sdcc -msm83 -I "$work/names" -c "$work/all.c" -o "$work/all.rel" ||
  { echo "FAIL: the headers do not compile together"; exit 1; }
sdcc -msm83 --no-std-crt0 --code-loc 0x200 "$work/all.rel" exported/*.rel -o "$work/all.ihx" ||
  { echo "FAIL: the outputs of awkward names do not link"; exit 1; }
echo "the C outputs of awkward names compile and link"

# The packed outputs in C and the unpacker compile, and a program that unpacks them links; the
# unpacker of sdcc's assembler assembles.
mkdir "$work/packed"
cp "$example/tiles.gbr" "$example/level.gbm" "$work/packed/"
"$pixolan" -q export --export-tileset --export-rows --map-8bit --separate-attributes \
  --compact-tileset --compact-maps --syntax c "$work/packed"
cd "$work/packed/exported"
for source in *.c; do
  sdcc -msm83 -c "$source" || { echo "FAIL: sdcc on the packed $source"; exit 1; }
done
cat > "$work/unpack.c" <<'C'
#include "exported/pixolan_unpack.h"
#include "exported/tiles_tileset_packed.h"
#include "exported/level_x_packed.h"
unsigned char room[TILES_TILESET_PACKED_UNPACKED_SIZE];
unsigned int unpacked(void) {
  unsigned char *end = pixolan_unpack(room, tiles_tileset_packed);
  end = pixolan_unpack(room, level_x_packed);
  return (unsigned int)(end - room) + LEVEL_X_PACKED_SIZE;
}
void main(void) { volatile unsigned int n = unpacked(); (void)n; }
C
cd "$work/packed"
sdcc -msm83 -I "$work/packed" -c "$work/unpack.c" -o "$work/unpack.rel"
sdcc -msm83 --no-std-crt0 --code-loc 0x200 --data-loc 0xc000 "$work/unpack.rel" exported/*.rel \
  -o "$work/unpack.ihx" || { echo "FAIL: the program that unpacks does not link"; exit 1; }
"$pixolan" -q export --export-unpacker "$work/packed"
sdasgb -o "$work/unpack_s.rel" exported/pixolan_unpack.s ||
  { echo "FAIL: sdasgb on pixolan_unpack.s"; exit 1; }
grep -q "^S pixolan_unpack Def" "$work/unpack_s.rel" ||
  { echo "FAIL: pixolan_unpack.s defines no pixolan_unpack"; exit 1; }
echo "the packed C outputs and the unpackers compile"
