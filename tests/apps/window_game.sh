#!/usr/bin/env bash
# `tycoon` as a player starts it. With no display: one line that says so and how to play
# headless, and exit status 69 (`make run` then plays a robot game in the terminal). Under Xvfb:
# the window opens, the intro gives way to the menu and a solo game starts, and the game quits
# cleanly when asked to (SIGTERM, which arrives the way closing the window does).
set -u
tycoon="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "$1"; [ -n "${2:-}" ] && echo "$2"; exit 1; }

out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$tycoon" --data-dir "$work/a" 2>&1)
code=$?
[ "$code" -eq 69 ] || fail "expected exit status 69 with no display, got $code" "$out"
[ "$(printf '%s\n' "$out" | wc -l)" -eq 1 ] || fail "expected one line with no display:" "$out"
echo "$out" | grep -q "no display" || fail "the line does not say there is no display:" "$out"
echo "$out" | grep -q "tycoon sim --games 1 --verbose" || fail "the line does not say how to run headless:" "$out"
echo "ok: $out"

if ! command -v xvfb-run >/dev/null 2>&1; then echo "skipped the window: xvfb-run is not installed"; exit 0; fi
SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 1280x720x24' bash -c '
    "$0" --data-dir "$1" > "$2" 2>&1 &
    pid=$!
    for i in $(seq 1 600); do grep -q "scene started: game" "$2" && break; sleep 0.1; done
    sleep 1
    kill -TERM $pid
    wait $pid' "$tycoon" "$work/b" "$work/log"
code=$?
log=$(cat "$work/log")
[ "$code" -eq 0 ] || fail "the game did not end cleanly (status $code):" "$log"
for line in "window: 1280x720" "scene started: menu" "solo game against the robots" "scene started: game"; do
    echo "$log" | grep -q "$line" || fail "missing \"$line\" in:" "$log"
done
if echo "$log" | grep -q "^error: "; then fail "errors in:" "$log"; fi
echo "ok: the window played the intro, the menu and a solo game"
