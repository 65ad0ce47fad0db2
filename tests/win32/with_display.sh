#!/usr/bin/env bash
# Runs a command on the X display there is, or under xvfb-run where there is none.
if [ -n "${DISPLAY:-}" ]; then exec "$@"; fi
exec xvfb-run -a "$@"
