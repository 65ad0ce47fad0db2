#!/usr/bin/env bash
# The zip of the Windows programs: opened as a user would, it holds the two programs, the
# README and the licence as Windows text, and the programs run from the folder it unpacks to.
# Arguments: the emulator (the wine wrapper), the zip, the version, the example folder.
set -u
run="$1"
zip="$2"
version="$3"
example="$4"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

[ -f "$zip" ] || { echo "FAIL: no $zip"; exit 1; }
(cd "$work" && cmake -E tar xf "$zip") || { echo "FAIL: the zip does not open"; exit 1; }
dir="$work/pixolan-$version-windows"
for f in pixolan.exe pixolan-gui.exe README.txt LICENSE.txt; do
  [ -f "$dir/$f" ] || fail "the zip lacks $f"
done
for f in README.txt LICENSE.txt; do
  [ -f "$dir/$f" ] || continue
  lf="$(tr -cd '\n' <"$dir/$f" | wc -c)"
  crlf="$(grep -c $'\r$' "$dir/$f")"
  [ "$lf" -gt 0 ] && [ "$lf" -eq "$crlf" ] || fail "$f: $lf lines, $crlf with CR LF"
done
got="$("$run" "$dir/pixolan.exe" --version | tr -d '\r')"
case "$got" in "pixolan $version "*) ;; *) fail "pixolan.exe --version said: $got" ;; esac
cp -r "$example" "$work/demo"
"$run" "$dir/pixolan.exe" -q export --export-tileset "$work/demo" || fail "pixolan.exe export"
[ -f "$work/demo/exported/tiles_tileset.bin" ] || fail "the zip's pixolan.exe exported nothing"
[ "$failed" = 0 ] && echo "the zip holds the programs, which run"
exit "$failed"
