#!/usr/bin/env bash
# Two game windows on one machine meet with no set-up and play one online game between them, each
# played by the human driver through its screens (`tycoon --human sensible`): one Xvfb display
# wide enough for both side by side, separate data folders and seeds. The first window finds no room
# service and hosts one; the second is started once the first hosts, and finds it by discovery.
# Pictures of both windows are taken in the lobby, in the middle of the game and on the end
# screen; then the windows' own lines and event logs are checked: one hosted and one joined the
# same service, both played to the end and saw the same winner, and their state hashes agree on
# every turn.
#
#   scripts/two-windows.sh [OUT_DIR]      (default /tmp/two-windows)
#
# TYCOON (default build/bin/tycoon), SPEED (default 4), SEED_A and SEED_B (11, 12), MID_TURN (the
# turn of the middle picture, default 40), LIMIT (seconds for the whole game, default 1800) and
# CPUS (the cores the windows run on, default 2-14) change the run.
set -u
here=$(cd "$(dirname "$0")" && pwd)
tycoon=${TYCOON:-$here/../build/bin/tycoon}
out=${1:-/tmp/two-windows}
speed=${SPEED:-4}
seed_a=${SEED_A:-11}
seed_b=${SEED_B:-12}
mid_turn=${MID_TURN:-40}
limit=${LIMIT:-1800}
cpus=${CPUS:-2-14}
python=$(command -v python3 || true)

fail() { echo "two-windows: $1"; [ -n "${2:-}" ] && cat "$2"; exit 1; }
[ -x "$tycoon" ] || fail "no game at $tycoon (build it first, or set TYCOON)"
command -v Xvfb >/dev/null 2>&1 || fail "Xvfb is not installed (scripts/deps.sh installs it)"
[ -n "$python" ] || fail "python3 is needed to grab the windows"
rm -rf "$out"
mkdir -p "$out"

# A display number nobody uses.
display=""
for n in $(seq 90 160); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=$n; break; fi
done
[ -n "$display" ] || fail "no free X display number between 90 and 160"

pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
    wait 2>/dev/null
}
trap cleanup EXIT

Xvfb ":$display" -screen 0 2560x720x24 -nolisten tcp >"$out/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 1 100); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done
[ -e "/tmp/.X11-unix/X$display" ] || fail "Xvfb did not start:" "$out/xvfb.log"

# start NAME SEED: one window, with its own folders.
start() {
    mkdir -p "$out/$1"
    DISPLAY=":$display" SDL_AUDIODRIVER=dummy XDG_STATE_HOME="$out/$1/state" XDG_CACHE_HOME="$out/$1/cache" \
        taskset -c "$cpus" "$tycoon" --data-dir "$out/$1/data" --seed "$2" --human sensible --speed "$speed" \
        --log "$out/$1/events.jsonl" >"$out/$1/out.txt" 2>&1 &
}
# wait_for FILE TEXT SECONDS: until the file holds the text; false when the time ran out.
wait_for() {
    local until=$((SECONDS + $3))
    while [ $SECONDS -lt "$until" ]; do
        grep -q -- "$2" "$1" 2>/dev/null && return 0
        sleep 0.2
    done
    return 1
}
# grab NAME PID MOMENT
grab() { "$python" "$here/grab-window.py" ":$display" "$2" "$out/$3-$1.png" || echo "two-windows: no picture $3-$1"; }

began=$SECONDS
start a "$seed_a"
pid_a=$!
pids+=("$pid_a")
wait_for "$out/a/out.txt" "room service: hosted by this window" 60 || fail "the first window did not host a room service:" "$out/a/out.txt"
# Both open in the middle of the display: each is moved to its own half, clear of the other.
place() {
    for _ in $(seq 1 100); do
        "$python" "$here/grab-window.py" --move ":$display" "$1" "$2" 0 >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    return 1
}
place "$pid_a" 0 || fail "the first window did not open:" "$out/a/out.txt"
start b "$seed_b"
pid_b=$!
pids+=("$pid_b" "$xvfb")
place "$pid_b" 1280 || fail "the second window did not open:" "$out/b/out.txt"
wait_for "$out/b/out.txt" "room service: " 60 || fail "the second window found no room service:" "$out/b/out.txt"

# The lobby lists the room once a second, and the master presses START three seconds after it
# shows: a picture a second and a half after both are seated shows both lists.
wait_for "$out/a/out.txt" "lobby: 2 seated" 60 && wait_for "$out/b/out.txt" "lobby: 2 seated" 60 ||
    fail "the two windows did not meet in one room:" "$out/b/out.txt"
sleep 1.5
grab a "$pid_a" lobby
grab b "$pid_b" lobby
wait_for "$out/a/out.txt" "the game starts" 60 && wait_for "$out/b/out.txt" "the game starts" 60 ||
    fail "the game did not start in both windows:" "$out/a/out.txt"
started=$SECONDS

mid_grabbed=""
end_a="" end_b=""
while [ $((SECONDS - began)) -lt "$limit" ]; do
    if [ -z "$mid_grabbed" ] && grep -q "\"event\":\"state\",\"turn\":$mid_turn," "$out/a/events.jsonl" 2>/dev/null; then
        grab a "$pid_a" midgame
        grab b "$pid_b" midgame
        mid_grabbed=1
    fi
    # The end screen's rows come one by one; a second and a half shows them.
    if [ -z "$end_a" ] && grep -q "the game is over" "$out/a/out.txt"; then sleep 1.5; grab a "$pid_a" end; end_a=1; fi
    if [ -z "$end_b" ] && grep -q "the game is over" "$out/b/out.txt"; then sleep 1.5; grab b "$pid_b" end; end_b=1; fi
    if ! kill -0 "$pid_a" 2>/dev/null && ! kill -0 "$pid_b" 2>/dev/null; then break; fi
    sleep 0.2
done
for p in "$pid_a" "$pid_b"; do
    kill -0 "$p" 2>/dev/null && kill "$p"
done
wait "$pid_a"
status_a=$?
wait "$pid_b"
status_b=$?
played=$((SECONDS - started))

echo "== window a (seed $seed_a)"
cat "$out/a/out.txt"
echo "== window b (seed $seed_b)"
cat "$out/b/out.txt"
echo "== checks"
"$python" - "$out" "$status_a" "$status_b" "$played" <<'EOF'
import json, re, sys
out, status = sys.argv[1], {"a": int(sys.argv[2]), "b": int(sys.argv[3])}
played = int(sys.argv[4])
problems = []
text = {w: open(f"{out}/{w}/out.txt", encoding="utf-8", errors="replace").read() for w in "ab"}
hosted = re.search(r"room service: hosted by this window at ws://[^:]+:(\d+), announced as \"([^\"]*)\"", text["a"])
joined = re.search(r"room service: joined the one on the local network at (ws://[^,]+):(\d+), hosted by \"([^\"]*)\"", text["b"])
if not hosted:
    problems.append("window a did not host the room service")
if not joined:
    problems.append("window b did not join a service found on the local network")
if hosted and joined and (hosted.group(1) != joined.group(2) or hosted.group(2) != joined.group(3)):
    problems.append(f"window b joined {joined.group(1)}:{joined.group(2)} of \"{joined.group(3)}\", "
                    f"not window a's port {hosted.group(1)} of \"{hosted.group(2)}\"")
winners = {}
for w in "ab":
    if status[w] != 0:
        problems.append(f"window {w} ended with status {status[w]}")
    over = re.search(r"the game is over after (\d+) turns and (\d+) s: (.*) wins", text[w])
    if not over:
        problems.append(f"window {w} did not reach the end screen")
    else:
        winners[w] = over.group(3)
    if "the human left the end screen" not in text[w]:
        problems.append(f"window {w}'s human did not leave the end screen")
    faults = re.search(r"(\d+) screen faults", text[w])
    if not faults or faults.group(1) != "0":
        problems.append(f"window {w}'s driver met faults of the screens")
if len(winners) == 2 and winners["a"] != winners["b"]:
    problems.append(f"the windows saw different winners: {winners['a']} and {winners['b']}")

hashes = {}
for w in "ab":
    hashes[w] = {}
    with open(f"{out}/{w}/events.jsonl", encoding="utf-8") as f:
        for line in f:
            e = json.loads(line)
            if e.get("event") == "state":
                hashes[w][e["turn"]] = e["hash"]
common = sorted(set(hashes["a"]) & set(hashes["b"]))
differ = [t for t in common if hashes["a"][t] != hashes["b"][t]]
last = {w: max(hashes[w]) if hashes[w] else 0 for w in "ab"}
if not common:
    problems.append("no turn written by both windows")
if differ:
    problems.append(f"the state hashes differ on {len(differ)} of {len(common)} turns, first turn {differ[0]}")
if last["a"] != last["b"]:
    problems.append(f"window a wrote {last['a']} turns, window b {last['b']}")
final = {w: hashes[w].get(last[w], "") for w in "ab"}
print(f"turns: {last['a']} (a) and {last['b']} (b); {len(common)} compared, {len(differ)} differing; "
      f"final state {final['a']} (a), {final['b']} (b); winner {winners.get('a', '?')}; "
      f"{played} s from the start of the game to the windows' end")
for p in problems:
    print("FAIL: " + p)
if not problems:
    print("ok: one window hosted, the other joined it by discovery, both played to the end and agree on every turn")
sys.exit(1 if problems else 0)
EOF
result=$?
ls "$out"/*.png 2>/dev/null
exit $result
