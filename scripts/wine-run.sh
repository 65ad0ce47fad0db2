#!/usr/bin/env bash
# Runs a Windows program under wine as a test runs it: wine's own chatter and the program's
# output go to a file first, printed once wine has exited, so that wine's background processes
# (which inherit the output) cannot hold a caller's pipe open. A crash fails the run even where
# wine's debugger ends it with status 0.
#
# Wine, many instances at once, now and then fails to start a program: it ends at once, with a
# failing status and not a word. Every program of ours that fails says why, so a failure with
# an empty output is tried once more, said on standard error.
set -u
export WINEDEBUG="${WINEDEBUG:--all}" LANG=C.UTF-8
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
for attempt in 1 2; do
  wine "$@" >"$log" 2>&1 </dev/null
  status=$?
  [ "$status" -ne 0 ] && [ ! -s "$log" ] && [ "$attempt" = 1 ] || break
  echo "wine-run: $1 ended with $status and no output: started again" >&2
done
cat "$log"
if grep -q "^wine: Unhandled" "$log"; then
  [ "$status" -eq 0 ] && status=3
fi
exit "$status"
