#!/usr/bin/env bash
# The Windows window end to end under wine: opened on a copy of the example folder, Optimize
# and Export clicked by their ids, the window drawn into a PNG file; then the outputs are
# checked. Needs an X display (with_display.sh gives it one).
# Arguments: the emulator (the wine wrapper), pixolan-gui.exe, the example folder, the PNG file.
set -u
run="$1"
gui="$2"
example="$3"
picture="$4"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp -r "$example" "$work/w"
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# 1004 same-palette redundancy, 1003 Optimize, 1029 Export Tileset, 1024 rows, 1015 Export.
out="$("$run" "$gui" --screenshot "$picture" --click 1004 --click 1003 --click 1029 \
  --click 1024 --click 1015 "$work/w" 2>&1)"
status=$?
[ "$status" -eq 0 ] || fail "pixolan-gui.exe ended with $status: $out"
for f in optimized/tiles.gbr optimized/level.gbm optimized/title.gbm exported/tiles_tileset.bin \
  exported/level_x.bin exported/title_x.bin; do
  [ -s "$work/w/$f" ] || fail "no $f after the clicks"
done
# A PNG file of the window: the signature, then an IHDR at least as large as the template.
if [ -s "$picture" ]; then
  [ "$(head -c 8 "$picture" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
    fail "$picture is no PNG file"
  size="$(od -An -tu1 -j16 -N8 "$picture" | tr -s ' ')"
  read -r w3 w2 w1 w0 h3 h2 h1 h0 <<<"$size"
  width=$(((w3 << 24) | (w2 << 16) | (w1 << 8) | w0))
  height=$(((h3 << 24) | (h2 << 16) | (h1 << 8) | h0))
  # 311 x 290 dialog units are 466 x 471 pixels in the classic base units, before the frame.
  [ "$width" -ge 466 ] && [ "$height" -ge 471 ] || fail "the picture is ${width}x${height}"
else
  fail "no picture at $picture"
fi
# A click on an id that is no button is refused.
"$run" "$gui" --screenshot "$work/x.png" --click 1008 "$work/w" >/dev/null 2>&1
[ $? -eq 2 ] || fail "--click 1008 (a text) was not refused"

[ "$failed" -eq 0 ] && echo "pixolan-gui.exe: clicked, drawn, outputs written (${width}x${height})"
exit "$failed"
