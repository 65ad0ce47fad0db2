#!/usr/bin/env bash
# pixolan.exe end to end under wine: the texts it prints and the bank list name files with the
# backslash, text outputs keep their CR LF (no text mode adds a CR), names with letters outside
# ASCII reach the files, and a failure still ends with status 1.
# Arguments: the emulator (the wine wrapper), pixolan.exe, the example folder.
set -u
run="$1"
pixolan="$2"
example="$3"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

dir="$work/Ünïcødé ✓"
cp -r "$example" "$dir"

out="$("$run" "$pixolan" -v export --export-tileset --export-rows --isas-format "$dir")"
status=$?
[ "$status" -eq 0 ] || fail "export ended with $status: $out"
grep -qF "[export] exporting tileset: exported\\tiles_tileset.z80" <<<"$out" ||
  fail "the export readout does not name exported\\tiles_tileset.z80: $out"
grep -qF "[folder] " <<<"$out" && grep -F "[folder] " <<<"$out" | grep -qF "Ünïcødé ✓" ||
  fail "the folder text lost the folder's name: $(grep -F '[folder]' <<<"$out")"
[ -f "$dir/exported/level_x.z80" ] || fail "no exported/level_x.z80 in the folder of the UTF-8 name"
# Every line of a text output ends in CR LF, and no CR stands doubled.
if [ -f "$dir/exported/tiles_tileset.z80" ]; then
  lf="$(tr -cd '\n' <"$dir/exported/tiles_tileset.z80" | wc -c)"
  crlf="$(grep -c $'\r$' "$dir/exported/tiles_tileset.z80")"
  [ "$lf" -gt 0 ] && [ "$lf" -eq "$crlf" ] || fail "tiles_tileset.z80: $lf lines, $crlf with CR LF"
  ! grep -q $'\r\r' "$dir/exported/tiles_tileset.z80" || fail "tiles_tileset.z80 has CR CR"
else
  fail "no exported/tiles_tileset.z80"
fi

mkdir -p "$dir/sub"
printf '\x01\x02\x03' >"$dir/sub/b.bin"
"$run" "$pixolan" -q fitterize "$dir" || fail "fitterize ended with $?"
list="$dir/bank_list.txt"
grep -qF $'\t\\sub\\b.bin ; $0003\r' "$list" || fail "the bank list does not name \\sub\\b.bin: $(cat "$list")"
grep -qF $'\t\\exported\\tiles_tileset.z80 ; $' "$list" ||
  fail "the bank list does not name \\exported\\tiles_tileset.z80"

# pixolan gui starts pixolan-gui.exe beside it, with the arguments as they were.
out="$("$run" "$pixolan" gui --version 2>&1)"
grep -q "^pixolan-gui " <<<"$out" || fail "pixolan gui --version said: $out"

# A folder that is not there: a message, and status 1.
"$run" "$pixolan" -q scan "$work/missing" >/dev/null 2>&1
status=$?
[ "$status" -eq 1 ] || fail "scan of a missing folder ended with $status"

# Links, as a Unix link shows under wine (a reparse point; wine's own CreateSymbolicLink makes
# none): an output folder that is a link is refused, as on Linux, and nothing is written
# through it, nor through a link that stands at an output's name.
links="$work/links"
elsewhere="$work/elsewhere"
mkdir -p "$links" "$elsewhere"
cp "$example/tiles.gbr" "$example/level.gbm" "$links/"
ln -s "$elsewhere" "$links/optimized"
ln -s "$elsewhere" "$links/exported"
err="$("$run" "$pixolan" -q optimize "$links" 2>&1)"
status=$?
[ "$status" -eq 1 ] || fail "optimize through a linked optimized ended with $status"
grep -qF 'could not open: optimized\tiles.gbr: a link or no folder on the way to it' <<<"$err" ||
  fail "optimize through a link said: $err"
"$run" "$pixolan" -q export --export-tileset "$links" >/dev/null 2>&1
[ -z "$(ls -A "$elsewhere")" ] || fail "outputs went through a link: $(ls -A "$elsewhere")"
rm "$links/exported"
mkdir "$links/exported"
ln -s "$elsewhere/target.bin" "$links/exported/tiles_tileset.bin"
"$run" "$pixolan" -q export --export-tileset "$links" >/dev/null 2>&1
[ ! -e "$elsewhere/target.bin" ] || fail "an output was written through a link at its name"
err="$("$run" "$pixolan" -q export --export-tileset -o "$links/optimized" "$links" 2>&1)"
grep -qF 'it is a link, and outputs never go through one' <<<"$err" ||
  fail "-o of a link said: $err"

[ "$failed" -eq 0 ] && echo "pixolan.exe: backslashes, CR LF, UTF-8 names and statuses as on Windows"
exit "$failed"
