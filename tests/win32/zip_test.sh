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
for f in pixolan.exe pixolan-gui.exe README.txt LICENSE.txt docs/packed.md docs/metasprites.md docs/sgb-border.md; do
  [ -f "$dir/$f" ] || fail "the zip lacks $f"
done
# The README is for Windows: how to run the two programs, and no Linux set-up.
grep -q 'pixolan-gui.exe' "$dir/README.txt" || fail "README.txt does not say how to run the window"
! grep -qE 'apt |bash scripts' "$dir/README.txt" || fail "README.txt tells of Linux's set-up"
grep -q 'docs\\packed.md' "$dir/README.txt" || fail "README.txt does not link the docs it holds"
for f in README.txt LICENSE.txt docs/packed.md; do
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
# The device check says what Windows lacks, and names no Debian package.
said="$("$run" "$dir/pixolan.exe" -q preview --device "$work/demo" 2>&1 | tr -d '\r')"
grep -q 'which the Windows programs do not have' <<<"$said" && ! grep -qi 'debian\|apt ' <<<"$said" ||
  fail "preview --device on Windows said: $said"
[ "$failed" = 0 ] && echo "the zip holds the programs, which run"
exit "$failed"
