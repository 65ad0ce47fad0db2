#!/usr/bin/env bash
# The layers' include rule holds for rooted includes ("folder/name.h") alone: an include that
# climbs out of its folder ("../optimizer/redundancy.h") is found beside the file and passes
# the rule by. No source below FOLDER may hold one; each found is named, and the status is 1.
set -u
folder="$1"
found="$(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"][^">]*\.\.' "$folder" \
  --include='*.cpp' --include='*.h' --include='*.rc')"
if [ -n "$found" ]; then
  echo "includes that climb out of their folder:"
  echo "$found"
  exit 1
fi
echo "every include below $folder is rooted"
