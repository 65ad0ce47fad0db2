#!/usr/bin/env bash
# On a full disk every command ends with status 1 and a message, and the outputs of the run
# before are left whole; an import with room for part of its files writes none of them; a
# folder that cannot be written in is said with the system's reason. Needs root for a small tmpfs; skipped (77) elsewhere.
set -u
pixolan="$1"
example="$2"
[ "$(id -u)" = 0 ] || { echo "skipped: a tmpfs needs root"; exit 77; }
disk="$(mktemp -d)"
if ! mount -t tmpfs -o size=2m tmpfs "$disk" 2>/dev/null; then
  rmdir "$disk"
  echo "skipped: no tmpfs can be mounted here"
  exit 77
fi
trap 'umount "$disk"; rmdir "$disk"' EXIT
cp -r "$example" "$disk/w"

commands=(
  "optimize --same-palette-redundancy --hflip-redundancy --write-relocation-list"
  "export --export-palette --export-tileset --export-rows --export-columns --map-16bit --separate-attributes --isas-format"
  "scan --wav --isas-format"
  "fitterize"
)
for c in "${commands[@]}"; do
  # shellcheck disable=SC2086
  "$pixolan" -q $c "$disk/w" || { echo "with room, '$c' failed"; exit 1; }
done
before="$(cd "$disk/w" && find . -type f -exec md5sum {} + | sort)"
# An earlier import, and room kept for a tileset but not for its map.
picture() { python3 "$(dirname "$0")/picture.py" "$@"; }
work="$(mktemp -d)"
trap 'umount "$disk"; rmdir "$disk"; rm -rf "$work"' EXIT
picture "$work/small.png" 8 8 1 1
picture "$work/pic.png" 1024 1024 2 2
"$pixolan" -q import --name pic "$work/small.png" "$disk/i" || { echo "with room, the import failed"; exit 1; }
imported="$(cd "$disk/i" && find . -type f -exec md5sum {} + | sort)"
dd if=/dev/zero of="$disk/spare" bs=4096 count=4 >/dev/null 2>&1

dd if=/dev/zero of="$disk/fill" bs=4096 >/dev/null 2>&1
failed=0
for c in "${commands[@]}"; do
  # shellcheck disable=SC2086
  err="$("$pixolan" -q $c "$disk/w" 2>&1 >/dev/null)"
  status=$?
  if [ "$status" -ne 1 ] || ! grep -qE "^pixolan: could not (write|open): " <<<"$err"; then
    echo "on a full disk, '$c' ended with $status and said: $err"
    failed=1
  fi
done
after="$(cd "$disk/w" && find . -type f -exec md5sum {} + | sort)"
if [ "$before" != "$after" ]; then
  echo "the outputs of the run before changed:"
  diff <(echo "$before") <(echo "$after")
  failed=1
fi
# With room for the tileset alone: the import that adds to it puts nothing in place, and the
# earlier tileset and map stay together.
rm -f "$disk/spare"
err="$("$pixolan" -q import "$work/pic.png" "$disk/i" 2>&1)"
status=$?
if [ "$status" -ne 1 ] || ! grep -qE "^pixolan: could not write: pic.gb[rm]: .*; nothing of the import is written$" <<<"$err"; then
  echo "on a nearly full disk, the import ended with $status and said: $err"
  failed=1
fi
if [ "$imported" != "$(cd "$disk/i" && find . -type f -exec md5sum {} + | sort)" ]; then
  echo "a failed import changed the folder: $(ls -la "$disk/i")"
  failed=1
fi
# A working folder that cannot be written in: each output names the system's reason.
ro="$work/ro"
mkdir "$ro"
if mount -t tmpfs -o size=1m tmpfs "$ro" 2>/dev/null; then
  cp -r "$example" "$ro/w"
  mount -o remount,ro "$ro"
  err="$("$pixolan" -q export --export-tileset "$ro/w" 2>&1)"
  status=$?
  umount "$ro"
  if [ "$status" -ne 1 ] || [ "$err" != "pixolan: could not open: exported/tiles_tileset.bin: Read-only file system" ]; then
    echo "in a read-only folder the export ended with $status and said: $err"
    failed=1
  fi
fi
exit "$failed"
