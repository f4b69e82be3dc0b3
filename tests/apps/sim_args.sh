#!/usr/bin/env bash
# `tycoon sim`: every bad argument gets one clear line on standard error and a non-zero exit,
# with nothing on standard output; good arguments give the summary, also as one JSON object,
# and the event log.
set -u
tycoon="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

refuse() {  # expected words, then the arguments (the command among them)
    local words="$1"
    shift
    "$tycoon" "$@" >"$work/out" 2>"$work/err"
    local code=$?
    local lines
    lines=$(wc -l <"$work/err")
    if [ "$code" -ne 2 ] || [ "$lines" -ne 1 ] || [ -s "$work/out" ] || ! grep -q -- "$words" "$work/err" || ! grep -q "^tycoon" "$work/err"; then
        echo "FAIL: tycoon $* -> exit $code, $lines line(s) on stderr:"
        cat "$work/err" "$work/out"
        failures=$((failures + 1))
    else
        echo "ok: tycoon $* -> $(cat "$work/err")"
    fi
}

# The player's own data folder, as the program finds it, for this script.
export TYCOON_DATA_DIR="$work/home"

refuse "--players" sim --players 5
refuse "--room must be ws:" --room nowhere
refuse "--players" sim --players two
refuse "--games" sim --games 0
refuse "--games" sim --games -3
refuse "--seed" sim --seed x1
refuse "--cash" sim --cash 0
refuse "--hardness" sim --hardness 1,3
refuse "--hardness" sim --hardness 1,1,1 --players 4
refuse "--hardness" sim --hardness 1,,1,1
refuse "--max-rounds" sim --max-rounds 0
refuse "--dice" sim --dice loaded
refuse "--jobs" sim --jobs 0
refuse "--human must be sensible or monkey" sim --human lazy
refuse "needs a value" sim --games 1 --human
refuse "--human plays in memory only" sim --games 1 --human sensible --data-dir "$work/human"
refuse "unknown argument" sim --gmaes 3
refuse "unknown argument" sim --games 1 7
refuse "needs a value" sim --games
refuse "needs a value" sim --games 2 --log
refuse "cannot write the log file" sim --games 1 --max-rounds 1 --log "$work/no/such/folder/log.jsonl"
refuse "sim: --games is given more than once" sim --games 1 --games 2
refuse "sim: --log is given more than once" sim --games 1 --log "$work/a" --log "$work/b"
refuse "not both sim and shot" sim --games 1 shot --seed 1
refuse "sim is given more than once" sim --games 1 sim --games 1
refuse "sim: --seed is given both before and after sim" --seed 5 sim --games 1 --seed 6
refuse "sim: --seed must be" --seed x sim --games 1
refuse "tycoon: --seed needs a value" --seed sim --games 1
refuse "--data-dir saves one game" sim --data-dir "$work/saved"
refuse "--continue needs --data-dir" sim --continue
refuse "--continue plays the one saved game" sim --data-dir "$work/saved" --continue --games 2
refuse "no saved game to continue" sim --data-dir "$work/empty" --continue
refuse "--force goes with --data-dir" sim --games 1 --force
refuse "own data folder.*--force" sim --games 1 --data-dir "$work/home"
refuse "own data folder.*--force" sim --games 1 --data-dir "$work/home/"
refuse "own data folder.*--force" --data-dir "$work/home" sim --continue
# Another process holding the data folder (as a running game does): refused, its file untouched.
mkdir -p "$work/held"
flock "$work/held/prefs.sqlite.lock" sleep 30 &
holder=$!
sleep 0.2
refuse "in use by another tycoon" sim --games 1 --data-dir "$work/held"
kill "$holder" 2>/dev/null; wait "$holder" 2>/dev/null
[ -e "$work/home" ] && { echo "FAIL: a refused run touched the player's folder"; failures=$((failures + 1)); }

good() {  # the arguments of a run that must succeed; its standard output is left in $work/out
    if ! "$tycoon" "$@" >"$work/out" 2>"$work/err"; then
        echo "FAIL: tycoon $* failed:"; cat "$work/err"; failures=$((failures + 1))
    fi
}

good sim --help
grep -q -- "--force" "$work/out" || { echo "FAIL: tycoon sim --help:"; cat "$work/out"; failures=$((failures + 1)); }

# The top-level --seed and --data-dir mean the same before sim as after it.
good sim --games 1 --max-rounds 2 --seed 5
grep -v '^speed' "$work/out" >"$work/after"
good --seed 5 sim --games 1 --max-rounds 2
if ! grep -v '^speed' "$work/out" | cmp -s - "$work/after"; then
    echo "FAIL: --seed 5 before sim gave another summary:"; cat "$work/out" "$work/after"; failures=$((failures + 1))
else
    echo "ok: --seed before sim"
fi
# A saved robot game, continued as the guide writes it (one game without --games).
good --data-dir "$work/saved" sim --games 1 --max-rounds 2 --seed 3
[ -s "$work/saved/prefs.sqlite" ] || { echo "FAIL: --data-dir before sim saved nothing"; failures=$((failures + 1)); }
good sim --data-dir "$work/saved" --continue --max-rounds 2
grep -q "^games 1 " "$work/out" || { echo "FAIL: --continue did not play one game:"; cat "$work/out"; failures=$((failures + 1)); }
good sim --data-dir "$work/saved" --continue --games 1 --max-rounds 2
# The player's own folder only when asked for.
good sim --games 1 --max-rounds 1 --data-dir "$work/home" --force
[ -s "$work/home/prefs.sqlite" ] || { echo "FAIL: --force saved nothing"; failures=$((failures + 1)); }

# A short good run: the JSON summary with its keys, the round limit reported, and the log.
good sim --games 2 --players 2 --max-rounds 2 --dice drawn --jobs 2 --json --log "$work/log.jsonl"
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
# The human's seat played through the screens: its policy and results in the summary, its
# seat named in the log.
good sim --games 2 --max-rounds 3 --human monkey --json --log "$work/human.jsonl"
python3 - "$work/out" "$work/human.jsonl" <<'PY' || failures=$((failures + 1))
import json, sys
summary = json.loads(open(sys.argv[1]).read())
assert summary["human"] == "monkey" and summary["human_seat"] == 0 and summary["human_presses"] > 0, summary
seats = [json.loads(l) for l in open(sys.argv[2]) if '"event":"seat"' in l]
assert [s["human"] for s in seats if s["seat"] == 0] == ["monkey"] * 2, seats
assert all("human" not in s for s in seats if s["seat"] != 0), seats
print("ok: --human in the summary and the log")
PY
exit $((failures > 0))
