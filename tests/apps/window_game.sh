#!/usr/bin/env bash
# `tycoon` as a player starts it. Bad arguments (the human driver's too) get one line and status 2. With no display: one line that says so and how to play
# headless, and exit status 69 (`make run` then plays a robot game in the terminal). Under Xvfb:
# the window opens, the intro gives way to the menu, which stays until a button leads on, and the game quits cleanly when asked
# to (SIGTERM, which arrives the way closing the window does).
set -u
tycoon="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "$1"; [ -n "${2:-}" ] && echo "$2"; exit 1; }

# Bad top-level arguments: one line "tycoon: ..." and status 2. Run without a display and with a
# folder of its own, so a wrongly accepted one stops at once and touches no player's data.
refuse() {  # expected words, then the arguments
    local words="$1"
    shift
    local err code
    err=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER TYCOON_DATA_DIR="$work/home" "$tycoon" "$@" 2>&1 >/dev/null)
    code=$?
    [ "$code" -eq 2 ] && [ "$(printf '%s\n' "$err" | wc -l)" -eq 1 ] && printf '%s' "$err" | grep -q "^tycoon: .*$words" ||
        fail "tycoon $* -> exit $code (wanted 2 and one line with \"$words\"):" "$err"
    echo "ok: tycoon $* -> $err"
}
refuse "unknown command foo" foo
refuse "unknown argument --gmaes" --gmaes
refuse "unknown argument --games" --games 1 sim
refuse "--seed needs a value" --seed
refuse "--data-dir needs a value" --data-dir
refuse "--seed is given more than once" --seed 5 --seed 6
refuse "--data-dir is given more than once" --data-dir "$work/a" --data-dir "$work/b"
refuse "--seed must be a whole number" --seed x
# The human driver's options.
refuse "--human must be sensible or monkey" --human robot
refuse "--speed is the pace of the human driver's game" --speed 4
refuse "--log writes the human driver's game" --log "$work/events.jsonl"
refuse "--speed must be 1, 2, 4, 8 or 16" --human sensible --speed 3
refuse "cannot write the log $work/none/events.jsonl" --human sensible --log "$work/none/events.jsonl"
help=$("$tycoon" --help) && grep -q "Subcommands" <<<"$help" || fail "tycoon --help does not list the commands"

out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$tycoon" --data-dir "$work/a" 2>&1)
code=$?
[ "$code" -eq 69 ] || fail "expected exit status 69 with no display, got $code" "$out"
[ "$(printf '%s\n' "$out" | wc -l)" -eq 1 ] || fail "expected one line with no display:" "$out"
echo "$out" | grep -q "no display" || fail "the line does not say there is no display:" "$out"
echo "$out" | grep -q "tycoon sim --games 1 --verbose" || fail "the line does not say how to run headless:" "$out"
echo "ok: $out"

if ! command -v xvfb-run >/dev/null 2>&1; then echo "skipped the window: xvfb-run is not installed"; exit 0; fi
# The game's lines go to its log file; the terminal gets only warnings and errors.
logfile="$work/state/globe-tycoon/tycoon.log"
XDG_STATE_HOME="$work/state" SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 1280x720x24' bash -c '
    "$0" --data-dir "$1" > "$2" 2>&1 &
    pid=$!
    for i in $(seq 1 600); do grep -q "scene started: menu" "$3" 2>/dev/null && break; sleep 0.1; done
    sleep 2
    kill -TERM $pid
    wait $pid' "$tycoon" "$work/b" "$work/terminal" "$logfile"
code=$?
log=$(cat "$logfile" 2>/dev/null)
terminal=$(cat "$work/terminal")
[ "$code" -eq 0 ] || fail "the game did not end cleanly (status $code):" "$terminal"
for line in "window: 1280x720" "scene started: intro" "scene started: menu"; do
    echo "$log" | grep -q "$line" || fail "missing \"$line\" in the log file:" "$log"
done
if echo "$log" | grep -q "^error: "; then fail "errors in:" "$log"; fi
if echo "$log" | grep -q "scene started: game"; then fail "the menu went on to a game by itself:" "$log"; fi
if echo "$terminal" | grep -q -e "scene started" -e "^window: "; then fail "the game's own lines in the terminal:" "$terminal"; fi
echo "ok: the window played the intro and stayed in the menu"
