#!/usr/bin/env bash
# `tycoon watch`: bad arguments get one clear line and a non-zero exit; with no display the
# program says so in one line, names the headless way to follow a robot game, and exits 69.
set -u
tycoon="$1"
failures=0

check() {  # expected exit, expected words, then the arguments
    local want="$1" words="$2"
    shift 2
    local err code lines
    err=$(env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER= "$tycoon" watch "$@" 2>&1 >/dev/null)
    code=$?
    lines=$(printf '%s\n' "$err" | grep -vc '^ALSA')
    if [ "$code" -ne "$want" ] || [ "$lines" -ne 1 ] || ! printf '%s' "$err" | grep -q -- "$words"; then
        echo "FAIL: tycoon watch $* -> exit $code (wanted $want):"; printf '%s\n' "$err"
        failures=$((failures + 1))
    else
        echo "ok: tycoon watch $* -> $err"
    fi
}

check 2 "--players" --players 1
check 2 "--speed" --speed 3
check 2 "--seed" --seed -4
check 2 "unknown argument" --fast
check 69 "tycoon sim --games 1 --verbose" --players 2 --seed 1
exit $((failures > 0))
