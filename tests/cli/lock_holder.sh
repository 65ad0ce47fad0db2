# Sourced by the command line's tests: a process that holds a folder's lock, and a run that
# must wait for it. The caller defines fail MESSAGE.

# hold_lock [-s] FOLDER SECONDS: flock holds FOLDER (shared with -s) for SECONDS; returns once
# it holds it, its process in $holder.
hold_lock() {
  local shared=()
  if [ "$1" = -s ]; then shared=(-s); shift; fi
  local held
  held="$(mktemp -u)"
  flock "${shared[@]}" "$1" sh -c ": >'$held'; sleep $2" &
  holder=$!
  for _ in $(seq 500); do [ -e "$held" ] && break; sleep 0.01; done
  [ -e "$held" ] || fail "the lock's holder of $1 never took it"
  rm -f "$held"
}

# waits_for_holder WHAT OUTPUT COMMAND...: COMMAND, started now, is still waiting after 0.6 s
# with OUTPUT not yet there; once the holder lets go it ends with 0 and OUTPUT is there.
waits_for_holder() {
  local what="$1" output="$2"
  shift 2
  "$@" &
  local pid=$!
  sleep 0.6
  kill -0 "$pid" 2>/dev/null || fail "$what did not wait for the lock's holder"
  [ ! -e "$output" ] || fail "$what wrote while another held the lock"
  wait "$holder"
  wait "$pid" || fail "$what, which waited, ended with $?"
  [ -e "$output" ] || fail "$what, which waited, wrote nothing"
}
