#!/usr/bin/env bash
# On a full disk every command ends with status 1 and a message, and the outputs of the run
# before are left whole. Needs root for a small tmpfs; skipped (77) elsewhere.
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
exit "$failed"
