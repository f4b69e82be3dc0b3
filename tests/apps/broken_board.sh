#!/usr/bin/env bash
# The game refuses to start on a broken or hostile board file, with one short line naming the
# file and what is wrong, and without crashing.
set -u
tycoon="$1"
source_assets="$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# One case: the board.json edit (Python on `board`, or on `text` for raw text) and a piece of the
# expected line.
check() {
    local label="$1" edit="$2" expect="$3"
    rm -rf "$work/assets" "$work/data"
    mkdir -p "$work/assets" "$work/data"
    cp -r "$source_assets"/. "$work/assets/"
    python3 - "$work/assets/board.json" "$edit" <<'PY'
import json, sys
path, edit = sys.argv[1], sys.argv[2]
board = json.load(open(path))
text = None
def square(i):
    return next(s for s in board["squares"] if s["id"] == i)
exec(edit)
open(path, "w").write(text if text is not None else json.dumps(board))
PY
    local out code
    out=$(TYCOON_ASSETS="$work/assets" "$tycoon" --data-dir "$work/data" 2>&1)
    code=$?
    if [ "$code" -eq 0 ] || [ "$code" -ge 128 ]; then
        echo "$label: expected a refusal, got exit $code"; echo "$out" | head -c 2000; failed=1; return
    fi
    if ! echo "$out" | grep -qF "$expect"; then
        echo "$label: no clear message:"; echo "$out" | head -c 2000; failed=1; return
    fi
    if [ "$(echo "$out" | grep -c 'board.json')" -ne 1 ] || [ "$(echo "$out" | grep 'board.json' | wc -c)" -gt 400 ]; then
        echo "$label: not one short line about the board:"; echo "$out" | head -c 2000; failed=1; return
    fi
    echo "ok ($label): $(echo "$out" | grep 'board.json')"
}

check "a company moved off its square" 'square(12)["type"] = "Tax"' "board.json: square 12"
check "a price nested 80,000 deep" \
    'text = json.dumps(board).replace("\"price\": 1000,", "\"price\": " + "[" * 80000 + "]" * 80000 + ",", 1)' \
    "nests deeper than"
check "the largest int as a rent" 'square(12)["rent"] = 2147483647' "must be a whole number from 0 to 1000000"
check "the largest int as a hotel rent" 'square(6)["houseRents"][4] = 2147483647' "houseRents"
check "a 50 MB title" 'square(6)["titleEnglish"] = "x" * (50 * 1024 * 1024)' "more than a board file's"
check "a long title" 'square(6)["titleEnglish"] = "x" * 5000' "is longer than 64 bytes"
exit $failed
