#!/usr/bin/env bash
# `tycoon sim`: every bad argument gets one clear line on standard error and a non-zero exit,
# with nothing on standard output; good arguments give the summary, also as one JSON object,
# and the event log.
set -u
tycoon="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

refuse() {  # expected words, then the arguments
    local words="$1"
    shift
    "$tycoon" sim "$@" >"$work/out" 2>"$work/err"
    local code=$?
    local lines
    lines=$(wc -l <"$work/err")
    if [ "$code" -eq 0 ] || [ "$lines" -ne 1 ] || [ -s "$work/out" ] || ! grep -q -- "$words" "$work/err"; then
        echo "FAIL: tycoon sim $* -> exit $code, $lines line(s) on stderr:"
        cat "$work/err" "$work/out"
        failures=$((failures + 1))
    else
        echo "ok: tycoon sim $* -> $(cat "$work/err")"
    fi
}

refuse "--players" --players 5
refuse "--players" --players two
refuse "--games" --games 0
refuse "--games" --games -3
refuse "--seed" --seed x1
refuse "--cash" --cash 0
refuse "--hardness" --hardness 1,3
refuse "--hardness" --hardness 1,1,1 --players 4
refuse "--hardness" --hardness 1,,1,1
refuse "--max-rounds" --max-rounds 0
refuse "--dice" --dice loaded
refuse "--jobs" --jobs 0
refuse "unknown argument" --gmaes 3
refuse "needs a value" --games
refuse "needs a value" --games 2 --log
refuse "cannot write the log file" --games 1 --max-rounds 1 --log "$work/no/such/folder/log.jsonl"

# A short good run: the JSON summary with its keys, the round limit reported, and the log.
if ! "$tycoon" sim --games 2 --players 2 --max-rounds 2 --dice drawn --jobs 2 --json --log "$work/log.jsonl" >"$work/out" 2>"$work/err"; then
    echo "FAIL: a good run failed:"; cat "$work/err"; failures=$((failures + 1))
fi
python3 - "$work/out" "$work/log.jsonl" <<'PY' || failures=$((failures + 1))
import json, sys
summary = json.loads(open(sys.argv[1]).read())
keys = ["games", "finished", "unfinished", "rounds_median", "rounds_p90", "wins_by_seat", "wins_by_behaviour",
        "wins_by_hardness", "trades_proposed", "trades_accepted", "auctions", "games_per_second", "speedup"]
missing = [k for k in keys if k not in summary]
assert not missing, f"missing keys {missing}"
assert summary["games"] == 2 and summary["unfinished"] == 2, summary
lines = [json.loads(l) for l in open(sys.argv[2])]
ends = [l for l in lines if l["event"] == "end"]
assert [e["game"] for e in ends] == [0, 1], ends
assert all(not e["finished"] and e["reason"] == "round limit" for e in ends), ends
print("ok: summary and log")
PY
exit $failures
