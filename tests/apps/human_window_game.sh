#!/usr/bin/env bash
# `tycoon watch --human sensible`: a whole game in the window, seat 0 played by the human driver
# through the screens against a robot, up to the end screen, which the driver reads and leaves by
# its MENU button. Under Xvfb when it is installed; otherwise skipped. (`--picture` is left out:
# an offscreen context made after the window's own does not start on every Mesa setup.)
set -u
tycoon="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "$1"; [ -n "${2:-}" ] && echo "$2"; exit 1; }

if ! command -v xvfb-run >/dev/null 2>&1; then echo "skipped the window: xvfb-run is not installed"; exit 0; fi
# Two seats and a seed whose game is short, at the fastest speed.
SDL_AUDIODRIVER=dummy timeout 1200 xvfb-run -a -s '-screen 0 1280x720x24' \
    "$tycoon" watch --human sensible --players 2 --seed 8 --speed 16 > "$work/log" 2>&1
code=$?
log=$(grep -av '^ALSA' "$work/log")
[ "$code" -eq 0 ] || fail "the watched game did not end cleanly (status $code):" "$log"
for line in "watching the sensible human driver in seat 0" "the game is over after" "the human left the end screen" \
    "the human driver pressed"; do
    echo "$log" | grep -q "$line" || fail "missing \"$line\" in:" "$log"
done
echo "$log" | grep -q "0 screen faults" || fail "the driver met faults of the screens:" "$log"
if echo "$log" | grep -q "^error: "; then fail "errors in:" "$log"; fi
echo "ok: the human driver played a whole game in the window up to the end screen"
