#!/usr/bin/env bash
# Runs a Windows program under wine as a test runs it: wine's own chatter and the program's
# output go to a file first, printed once wine has exited, so that wine's background processes
# (which inherit the output) cannot hold a caller's pipe open. A crash fails the run even where
# wine's debugger ends it with status 0.
set -u
export WINEDEBUG="${WINEDEBUG:--all}" LANG=C.UTF-8
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
wine "$@" >"$log" 2>&1 </dev/null
status=$?
cat "$log"
if grep -q "^wine: Unhandled" "$log"; then
  [ "$status" -eq 0 ] && status=3
fi
exit "$status"
