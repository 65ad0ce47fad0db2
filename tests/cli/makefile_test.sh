#!/usr/bin/env bash
# The README's Makefile for a game, run as it stands with make and Debian's sdcc: the first
# make builds everything, a second runs nothing and make -q finds nothing to do, after one
# cell of one map changes only that map's output and the objects made from it are rebuilt, a
# wave added is converted, a map deleted leaves the build going and its outputs pruned. Then
# the dependency file of a folder whose names need escaping, read by make.
set -eu
pixolan="$1"
example="$2"
readme="$3"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

game="$work/game"
mkdir -p "$game/gfx" "$game/src"
cp "$example/tiles.gbr" "$example/level.gbm" "$example/title.gbm" "$game/gfx/"
# The Makefile is the README's block after its marker, up to the block's end.
sed -n '/^<!-- the Makefile of tests\/cli\/makefile_test.sh -->$/,/^```$/p' "$readme" |
  sed '1,2d;$d' >"$game/Makefile"
grep -q '^build/gfx.d:' "$game/Makefile" || fail "no Makefile found in the README"
cat >"$game/src/game.c" <<'C'
#include "gfx/tiles_tileset.h"
#include "gfx/tiles_palette.h"
#include "gfx/level_x.h"
#include "gfx/title_x.h"
void main(void) {
  volatile unsigned int s = tiles_tileset[0] + tiles_palette[0] + level_x[0] + title_x[0];
  (void)s;
}
C

run_make() { make -C "$game" --no-print-directory PIXOLAN="$pixolan" "$@" 2>&1; }
# The time stamp of every output and object below build/, one "NAME TIME" a line (sdcc's
# listings beside them are left out).
stamps() {
  (cd "$game/build" && find . -type f \( -name '*.[ch]' -o -name '*.rel' -o -name '*.ihx' \
    -o -name '*.d' \) -printf '%p %T@\n' | sort)
}

out="$(run_make)" || fail "the first make failed: $out"
[ -s "$game/build/game.ihx" ] || fail "the first make built no program"
# The inputs were copied just before: the stamp is no older than they are, or make's reading
# of the new dependency file would run the export again at once (and again), its outputs
# unchanged and so older than the last stamp.
runs="$(grep -c ' export ' <<<"$out")"
[ "$runs" = 1 ] || fail "the first make ran the export $runs times: $out"
first="$(stamps)"

sleep 1.1  # so that a rebuilt file's time stamp would differ
out="$(run_make)" || fail "the second make failed: $out"
if grep -qE 'sdcc|pixolan' <<<"$out"; then fail "the second make ran: $out"; fi
[ "$(stamps)" = "$first" ] || fail "the second make changed: $(diff <(echo "$first") <(stamps))"
run_make -q >/dev/null || fail "make -q after a make that ran nothing finds something to do"

# One cell of level.gbm: its first cell's tile number (the file's byte 272) from 0 to 1.
printf '\001' | dd of="$game/gfx/level.gbm" bs=1 seek=272 conv=notrunc status=none
out="$(run_make)" || fail "the make after a change failed: $out"
changed="$(diff <(echo "$first") <(stamps) | sed -n 's/^> \.\/\([^ ]*\) .*/\1/p' | sort | tr '\n' ' ')"
expected="game.ihx gfx.d gfx/level_x.c obj/level_x.rel "
[ "$changed" = "$expected" ] || fail "after one cell changed, newer: '$changed', not '$expected'"
grep -q '0x01' <(sed -n '/level_x\[\] = {/,/};/p' "$game/build/gfx/level_x.c" | head -2) ||
  fail "the changed cell is not in level_x.c"
out="$(run_make)" || fail "the make after that failed: $out"
if grep -qE 'sdcc|pixolan' <<<"$out"; then fail "the make after the rebuild ran: $out"; fi

# A wave added: the run converts it, and the dependency file names it and its sample.
cp "$example/beep.wav" "$game/gfx/"
out="$(run_make)" || fail "the make after a wave was added failed: $out"
[ -s "$game/build/gfx/beep_sample.c" ] || fail "the wave added was not converted: $out"
grep -q 'build/gfx/beep_sample.c' "$game/build/gfx.d" && grep -q 'gfx/beep.wav' "$game/build/gfx.d" ||
  fail "the dependency file lacks the wave or its sample: $(cat "$game/build/gfx.d")"
# A map and the wave deleted: the build goes on, and their outputs are pruned.
rm "$game/gfx/title.gbm" "$game/gfx/beep.wav"
sed -i 's/ + title_x\[0\]//; /title_x.h/d' "$game/src/game.c"
out="$(run_make)" || fail "the make after a map was deleted failed: $out"
[ ! -e "$game/build/gfx/title_x.c" ] || fail "the deleted map's output stayed: $out"
[ ! -e "$game/build/gfx/beep_sample.c" ] || fail "the deleted wave's sample stayed: $out"
echo "ok: the README's Makefile rebuilds only what changed"

# The dependency file of names that need escaping, as make reads it: with the input there,
# make finds every file it names; with one gone, only --phony-targets lets it go on.
odd="$work/odd"
mkdir "$odd"
cp "$example/tiles.gbr" "$odd/"
cp "$example/level.gbm" "$odd/a \$#b.gbm"
cp "$example/title.gbm" "$odd/c:d%e.gbm"
"$pixolan" -q export --export-rows --map-16bit --depfile "$work/odd.d" "$odd"
grep -q 'a\\ \$\$\\#b\.gbm' "$work/odd.d" || fail "the names are not escaped: $(cat "$work/odd.d")"
grep -q 'c\\:d\\%e_x\.bin' "$work/odd.d" && grep -q ' .*c\\:d%e\.gbm' "$work/odd.d" ||
  fail "a colon or a percent sign is not escaped: $(cat "$work/odd.d")"
make -n -C "$work" -f odd.d >/dev/null 2>&1 || fail "make cannot read $(cat "$work/odd.d")"
mv "$odd/a \$#b.gbm" "$work/gone.gbm"
! make -n -C "$work" -f odd.d >/dev/null 2>&1 || fail "make found a removed input"
mv "$work/gone.gbm" "$odd/a \$#b.gbm"
"$pixolan" -q export --export-rows --map-16bit --depfile "$work/odd.d" --phony-targets "$odd"
mv "$odd/a \$#b.gbm" "$work/gone.gbm"
make -n -C "$work" -f odd.d >/dev/null 2>&1 || fail "with --phony-targets a removed input stops make"
echo "ok: make reads the dependency file of awkward names"
