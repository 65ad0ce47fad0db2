#!/usr/bin/env bash
# The import under a file size limit ends as a failed write and changes nothing of the folder;
# two imports at once never both write, the second sees what the first wrote; a folder reached
# through a link is locked as the folder it is.
set -u
set -m
pixolan="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "$*"; exit 1; }
# shellcheck source=lock_holder.sh
. "$(dirname "$0")/lock_holder.sh"
sums() { (cd "$1" && find . -type f -exec md5sum {} + | sort); }
leftovers() { find "$1" -name '.*.tmp' -o -name 'pixolan-*' -type d | sort; }

picture() { python3 "$(dirname "$0")/picture.py" "$@"; }

# 1. Past the file size limit, with SIGXFSZ as the shell leaves it: the large map cannot be
# written (in the scratch folder, where the import draws it back, already), the run ends with 1,
# leaves nothing behind and the earlier import stays: the tileset it adds to is as it was. (A
# full disk, where the scratch folder has room and the folder none, is full_disk_test.sh's.)
mkdir "$work/tmp" "$work/f"
picture "$work/small.png" 8 8 1 1
picture "$work/pic.png" 512 512 2 2
"$pixolan" -q import --name pic "$work/small.png" "$work/f" || fail "the first import failed"
cp "$work/small.png" "$work/f/keep.png"
before="$(sums "$work/f")"
err="$( (ulimit -f 8; TMPDIR="$work/tmp" "$pixolan" -q import "$work/pic.png" "$work/f") 2>&1)"
status=$?
[ "$status" -eq 1 ] || fail "past the size limit the import ended with $status: $err"
grep -q "^pixolan: could not write: pic.gbm: File too large; nothing of the import is written$" \
  <<<"$err" || fail "past the size limit the import said: $err"
[ "$(sums "$work/f")" = "$before" ] || fail "a failed import changed the folder"
[ -z "$(leftovers "$work/f")$(leftovers "$work/tmp")" ] ||
  fail "a failed import left $(leftovers "$work/f") $(leftovers "$work/tmp")"

# 2. Two imports at once into one empty folder: one makes the tileset, the other, which waits
# for the first's lock, adds its picture to it; neither map is lost.
picture "$work/a.png" 256 256 300 3
picture "$work/b.png" 256 256 300 4
for try in $(seq 10); do
  rm -rf "$work/g" && mkdir "$work/g"
  "$pixolan" -q import "$work/a.png" "$work/g" 2>"$work/a.err" &
  first=$!
  "$pixolan" -q import "$work/b.png" "$work/g" 2>"$work/b.err" &
  second=$!
  wait "$first"; a=$?
  wait "$second"; b=$?
  tilesets="$(cd "$work/g" && ls ./*.gbr | wc -l)"
  [ "$tilesets" -eq 1 ] || fail "try $try: two imports at once left $tilesets tilesets"
  [ $((a + b)) -eq 0 ] || fail "try $try: two imports at once ended with $a and $b: $(cat "$work"/?.err)"
  found="$("$pixolan" scan "$work/g" | sed -n 's/^\[file\] //p')"
  grep -q "tileset: [ab].gbr and 2 valid maps$" <<<"$found" ||
    fail "try $try: after two imports at once the scan found: $found"
done

# 3. A folder reached through a link: the import waits for the holder of the folder's lock.
mkdir "$work/real"
ln -s "$work/real" "$work/linked"
hold_lock "$work/real" 1.5
waits_for_holder "the import through a link" "$work/real/small.gbr" \
  "$pixolan" -q import "$work/small.png" "$work/linked"
echo "ok"
