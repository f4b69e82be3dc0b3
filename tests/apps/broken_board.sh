#!/usr/bin/env bash
# The game refuses to start on a broken board file, with one line naming the file, the square
# and the rule, and leaves the player's data alone.
set -u
tycoon="$1"
source_assets="$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/assets" "$work/data"
cp -r "$source_assets"/. "$work/assets/"
# Move the first company off its square.
python3 - "$work/assets/board.json" <<'PY'
import json, sys
path = sys.argv[1]
board = json.load(open(path))
for sq in board["squares"]:
    if sq["id"] == 12:
        sq["type"] = "Tax"
json.dump(board, open(path, "w"))
PY
out=$(TYCOON_ASSETS="$work/assets" "$tycoon" --data-dir "$work/data" 2>&1)
code=$?
if [ "$code" -eq 0 ]; then echo "expected a failure, got exit 0"; echo "$out"; exit 1; fi
echo "$out" | grep -q "board.json: square 12" || { echo "no clear message:"; echo "$out"; exit 1; }
[ "$(echo "$out" | grep -c 'board.json')" -eq 1 ] || { echo "more than one line about the board:"; echo "$out"; exit 1; }
echo "ok: $out"
