#!/usr/bin/env bash
# Runs that are cut short or crowded: a signal leaves no temporary output and no scratch folder
# and ends with 128 + its number; a run waits for another that holds its output folder and
# removes what killed runs left there of its outputs; a write the system refuses (a file size
# limit, as a full disk) is reported and keeps the earlier output; a merge cut short says
# nothing after the signal; the scratch folder takes any TMPDIR.
set -u
# Job control, so that a background run does not start with SIGINT ignored.
set -m
pixolan="$1"
example="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "$*"; exit 1; }
# shellcheck source=lock_holder.sh
. "$(dirname "$0")/lock_holder.sh"
leftovers() { find "$1" -name '.*.tmp' -o -name 'pixolan-*' -type d | sort; }

# A wave of 48 MB, whose text sample takes long enough to be cut short.
wave() {
  python3 - "$1" <<'PY'
import struct, sys
data = bytes(range(256)) * (3 << 16)
head = b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVEfmt " + struct.pack(
    "<IHHIIHH", 16, 1, 1, 8192, 8192, 1, 8) + b"data" + struct.pack("<I", len(data))
open(sys.argv[1], "wb").write(head + data)
PY
}

# 1. Signals at several moments of a run.
cp -r "$example" "$work/w"
wave "$work/w/long.wav"
mkdir "$work/tmp"
cut=0
declare -A cut_by
for signal in INT TERM HUP; do
  for delay in 0.005 0.02 0.05; do
    TMPDIR="$work/tmp" "$pixolan" -q scan --wav --isas-format --no-resample "$work/w" &
    pid=$!
    sleep "$delay"
    kill -s "$signal" "$pid" 2>/dev/null
    wait "$pid"
    status=$?
    number=$(kill -l "$signal")
    if [ "$status" -eq $((128 + number)) ]; then
      cut=$((cut + 1))
      cut_by[$signal]=1
    elif [ "$status" -ne 0 ]; then
      fail "SIG$signal after ${delay}s: status $status"
    fi
    [ -z "$(leftovers "$work/w")" ] || fail "SIG$signal after ${delay}s left: $(leftovers "$work/w")"
  done
done
[ "${#cut_by[@]}" -eq 3 ] || fail "only SIG${!cut_by[*]} cut a run short: the test proves too little"

# The device check's scratch folder goes too, and is the user's alone while it stands.
if "$pixolan" -q preview --device "$work/w" 2>/dev/null; then
  TMPDIR="$work/tmp" "$pixolan" -q preview --device "$work/w" &
  pid=$!
  for _ in $(seq 100); do
    scratch="$(find "$work/tmp" -maxdepth 1 -name 'pixolan-*' | head -1)"
    [ -n "$scratch" ] && break
    sleep 0.01
  done
  # The check may be over (its folder gone) between the find and the look at the mode.
  if [ -n "$scratch" ] && mode="$(stat -c %a "$scratch" 2>/dev/null)"; then
    [ "$mode" = 700 ] || fail "the scratch folder has mode $mode"
  fi
  kill -s TERM "$pid" 2>/dev/null
  wait "$pid"
  [ -z "$(leftovers "$work/tmp")" ] || fail "the device check left $(leftovers "$work/tmp")"

  # 2. Any TMPDIR: one with a quote in its name, an empty one (then /tmp).
  mkdir "$work/a\"b"
  for tmp in "$work/a\"b" ""; do
    rm -f "$work/w/preview/level_device.png"
    TMPDIR="$tmp" "$pixolan" -q preview --device "$work/w" || fail "TMPDIR='$tmp': status $?"
    [ -f "$work/w/preview/level_device.png" ] || fail "TMPDIR='$tmp': no screen written"
  done
  [ -z "$(leftovers "$work/a\"b")" ] || fail "the device check left $(leftovers "$work/a\"b")"
fi

# 3. A run waits for the one that holds its output folder, then removes what killed runs left
# of the outputs its lists name, and nothing else of that form.
rm -f "$work/w/long.wav"
"$pixolan" -q export --export-tileset --binary-format "$work/w" || fail "the first export failed"
: >"$work/w/exported/.tiles_tileset.bin.4242-0.tmp"
echo mine >"$work/w/exported/.notes.txt.4242-7.tmp"
rm -f "$work/w/exported/tiles_tileset.bin"
hold_lock "$work/w/exported" 2
waits_for_holder "the export" "$work/w/exported/tiles_tileset.bin" \
  sh -c '"$0" -v export --export-tileset --binary-format "$1" >"$2" 2>&1' \
  "$pixolan" "$work/w" "$work/said"
[ "$(leftovers "$work/w/exported")" = "$work/w/exported/.notes.txt.4242-7.tmp" ] ||
  fail "the temporaries left are: $(leftovers "$work/w/exported")"
[ "$(cat "$work/w/exported/.notes.txt.4242-7.tmp")" = mine ] || fail "a file not ours was changed"
grep -q "removed exported/.tiles_tileset.bin.4242-0.tmp: a temporary output a killed run left" \
  "$work/said" || fail "with -v the sweep said: $(cat "$work/said")"
rm "$work/w/exported/.notes.txt.4242-7.tmp"

# 3b. The same lock holds an output folder of -o: a run into it waits for the holder.
mkdir -p "$work/out"
hold_lock "$work/out" 2
waits_for_holder "the export into -o's folder" "$work/out/tiles_tileset.bin" \
  "$pixolan" -q export --export-tileset --binary-format -o "$work/out" "$work/w"

# 3c. A holder of a shared lock keeps a run out as well: the run's lock is exclusive.
rm -f "$work/out/tiles_tileset.bin"
hold_lock -s "$work/out" 1.5
waits_for_holder "the export past a shared lock" "$work/out/tiles_tileset.bin" \
  "$pixolan" -q export --export-tileset --binary-format -o "$work/out" "$work/w"

# 4. A write the system refuses: the file size limit, with SIGXFSZ as the shell leaves it, fails
# as a full disk fails, and the run cleans up after it.
wave "$work/w/long.wav"
echo earlier >"$work/w/exported/long_sample.z80"
err="$( (ulimit -f 64; TMPDIR="$work/tmp" "$pixolan" -q scan --wav --isas-format --no-resample \
  "$work/w") 2>&1)"
status=$?
[ "$status" -eq 1 ] || fail "past the size limit: status $status"
grep -q "^pixolan: could not write: exported/long_sample.z80: File too large$" <<<"$err" ||
  fail "past the size limit it said: $err"
[ "$(cat "$work/w/exported/long_sample.z80")" = earlier ] || fail "a cut sample was put in place"
[ -z "$(leftovers "$work/w")$(leftovers "$work/tmp")" ] ||
  fail "past the size limit it left $(leftovers "$work/w") $(leftovers "$work/tmp")"
rm -f "$work/w/long.wav"

# 5. A signal during Merge Tilesets, whose scratch folder goes with it: after the signal
# nothing is said, no input error among it.
mkdir -p "$work/m" "$work/a" "$work/b"
picture="$(dirname "$0")/picture.py"
python3 "$picture" "$work/a.png" 1024 1024 400 0 && python3 "$picture" "$work/b.png" 1024 1024 400 1 ||
  fail "the pictures for the merge could not be made"
"$pixolan" -q import "$work/a.png" "$work/a" && "$pixolan" -q import "$work/b.png" "$work/b" ||
  fail "the pictures for the merge could not be imported"
cp "$work"/a/* "$work"/b/* "$work/m"
# Many maps, so that the merge lasts long enough to be cut short at several moments.
for i in $(seq 40); do cp "$work/m/a.gbm" "$work/m/a$i.gbm"; cp "$work/m/b.gbm" "$work/m/b$i.gbm"; done
merges=0
for delay in 0.005 0.01 0.015 0.02 0.03 0.04 0.05 0.065 0.08; do
  TMPDIR="$work/tmp" "$pixolan" -q optimize --merge-tilesets "$work/m" 2>"$work/merge.err" &
  pid=$!
  sleep "$delay"
  kill -s TERM "$pid" 2>/dev/null
  wait "$pid"
  status=$?
  [ "$status" -eq 143 ] && merges=$((merges + 1))
  [ "$status" -eq 143 ] || [ "$status" -eq 0 ] || fail "a merge cut short ended with $status"
  [ "$status" -eq 0 ] || [ ! -s "$work/merge.err" ] ||
    fail "a merge cut short after ${delay}s said: $(cat "$work/merge.err")"
  [ -z "$(leftovers "$work/m")$(leftovers "$work/tmp")" ] ||
    fail "a merge cut short left $(leftovers "$work/m") $(leftovers "$work/tmp")"
done
[ "$merges" -gt 0 ] || fail "no merge was cut short: the test proves too little"
echo "ok: $cut of 9 runs cut short"
