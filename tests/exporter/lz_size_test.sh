#!/usr/bin/env bash
# The lz form on the data of a game: the screens of game_screens.py, imported as an artist's
# pictures (mirrored tiles one tile), and the example folder, exported as tiles, 8-bit maps with
# the attributes apart and 16-bit maps. Summed over the outputs, the lz form is smaller than
# gzip -9 of the same bytes (each output a gzip file, its header included), and each output is
# smaller than in the rle form; every lz output unpacks on the emulated device as the preview
# draws it (where the device check can run). It prints the sums, which docs/packed.md gives.
set -eu
pixolan="$1"
example="$2"
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
python3 "$here/game_screens.py" "$work"
folders=()
for screen in title level overworld font; do
  mkdir "$work/$screen"
  "$pixolan" -q import --hflip-redundancy --vflip-redundancy "$work/$screen.png" "$work/$screen"
  folders+=("$work/$screen")
done
cp -r "$example" "$work/demo"
folders+=("$work/demo")

plain=0 rle=0 lz=0 gz=0 outputs=0 failed=0
for folder in "${folders[@]}"; do
  for layout in "--map-8bit --separate-attributes" "--map-16bit"; do
    # shellcheck disable=SC2086
    for form in plain rle lz; do
      packing=""
      [ "$form" != plain ] && packing="--compact-tileset --compact-maps --pack $form"
      # shellcheck disable=SC2086
      "$pixolan" -q export --export-tileset --export-rows $layout $packing \
        -o "$work/out_$form" "$folder" 2>/dev/null
    done
    for f in "$work/out_plain"/*.bin; do
      name="$(basename "$f" .bin)"
      # The 16-bit layout's tileset is the 8-bit one's again.
      [ "$layout" = "--map-16bit" ] && [ "${name%_tileset}" != "$name" ] && continue
      p=$(stat -c %s "$f")
      r=$(stat -c %s "$work/out_rle/${name}_packed.bin")
      l=$(stat -c %s "$work/out_lz/${name}_packed.bin")
      g=$(gzip -9 -n -c "$f" | wc -c)
      printf '%-28s %-14s plain %6d  rle %6d  lz %6d  gzip -9 %6d\n' \
        "$(basename "$folder")/$name" "${layout%% *}" "$p" "$r" "$l" "$g"
      # Smaller than the rle form; where that form cannot pack it (the incompressible), at
      # most 2 bytes in 256 and the end byte larger than the plain bytes.
      if { [ "$r" -le "$p" ] && [ "$l" -ge "$r" ]; } ||
        [ "$l" -gt $((p + 2 * ((p + 255) / 256) + 1)) ]; then
        echo "FAIL: $name packs to $l bytes in the lz form, $r in the rle form, of $p"
        failed=1
      fi
      plain=$((plain + p)) rle=$((rle + r)) lz=$((lz + l)) gz=$((gz + g)) outputs=$((outputs + 1))
    done
    rm -rf "$work/out_plain" "$work/out_rle" "$work/out_lz"
  done
done
echo "$outputs outputs: plain $plain, rle $rle, lz $lz, gzip -9 $gz"
if [ "$lz" -ge "$gz" ]; then
  echo "FAIL: the lz form ($lz bytes) is not smaller than gzip -9 ($gz)"
  failed=1
fi

# The device check from the lz exports, where the emulation library is installed.
for folder in "${folders[@]}"; do
  out="$("$pixolan" preview --device --compact-tileset --compact-maps --pack lz \
    -o "$work/preview" "$folder" 2>&1)" || true
  case "$out" in
    *"device check: the emulation library"*|*"cannot run"*) echo "skipped: no device check here" ;;
    *"device check: "*" of "*" maps show as the preview draws them"*)
      line="$(printf '%s\n' "$out" | grep "device check:")"
      shown="${line#*device check: }"
      [ "${shown%% of *}" = "$(echo "$shown" | sed 's/.* of \([0-9]*\) maps.*/\1/')" ] ||
        { echo "FAIL: $(basename "$folder"): $line"; failed=1; }
      ;;
    *) echo "FAIL: $(basename "$folder"): the device check said: $out"; failed=1 ;;
  esac
done
[ "$failed" = 0 ] && echo "the lz form is smaller than gzip -9 and than the rle form, and shows on the device"
exit "$failed"
