#!/usr/bin/env bash
# `tycoon watch`: bad arguments get one clear line and a non-zero exit; with no display the
# program says so in one line, names the headless way to follow a robot game, and exits 69.
set -u
tycoon="$1"
failures=0

check() {  # expected exit, expected words, then the arguments (the command among them)
    local want="$1" words="$2"
    shift 2
    local err code lines
    err=$(env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER= "$tycoon" "$@" 2>&1 >/dev/null)
    code=$?
    lines=$(printf '%s\n' "$err" | grep -vc '^ALSA')
    if [ "$code" -ne "$want" ] || [ "$lines" -ne 1 ] || ! printf '%s' "$err" | grep -q -- "$words"; then
        echo "FAIL: tycoon $* -> exit $code (wanted $want):"; printf '%s\n' "$err"
        failures=$((failures + 1))
    else
        echo "ok: tycoon $* -> $err"
    fi
}

check 2 "--players" watch --players 1
check 2 "--speed" watch --speed 3
check 2 "--seed" watch --seed -4
check 2 "--human must be sensible or monkey" watch --human clever
check 2 "--picture is the end screen of a game with --human" watch --picture /tmp/x.png
check 2 "unknown argument" watch --fast
check 2 "watch: --speed is given more than once" watch --speed 2 --speed 4
check 2 "not both watch and sim" watch --players 2 sim --games 1
check 2 "watch: --data-dir belongs to the game itself" --data-dir /tmp watch --players 2
check 69 "tycoon sim --games 1 --verbose" watch --players 2 --seed 1
check 69 "tycoon sim --games 1 --verbose" --seed 1 watch --players 2
if ! help=$("$tycoon" watch --help) || ! grep -q -- "--speed" <<<"$help" || ! grep -q -- "--human" <<<"$help"; then echo "FAIL: tycoon watch --help"; failures=$((failures + 1)); fi
exit $((failures > 0))
