#!/usr/bin/env bash
# `tycoon shot`: every bad argument gets one clear line on standard error and a non-zero exit,
# writing no picture; good arguments write a PNG of the asked size, the same for the same seed.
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
    if [ "$code" -ne 2 ] || [ "$lines" -ne 1 ] || [ -s "$work/out" ] || ! grep -q -- "$words" "$work/err" || ! grep -q "^tycoon" "$work/err" ||
        [ -e "$work/bad.png" ]; then
        echo "FAIL: tycoon $* -> exit $code, $lines line(s) on stderr:"
        cat "$work/err" "$work/out"
        failures=$((failures + 1))
    else
        echo "ok: tycoon $* -> $(cat "$work/err")"
    fi
}

refuse "--seed" shot --out "$work/bad.png"
refuse "--seed" shot --seed seven --out "$work/bad.png"
refuse "--players" shot --seed 1 --players 5 --out "$work/bad.png"
refuse "--turns" shot --seed 1 --turns -1 --out "$work/bad.png"
refuse "--camera" shot --seed 1 --camera 3 --out "$work/bad.png"
refuse "--lang" shot --seed 1 --lang DE --out "$work/bad.png"
refuse "--size" shot --seed 1 --size 640 --out "$work/bad.png"
refuse "--size" shot --seed 1 --size 10x10 --out "$work/bad.png"
refuse "--out" shot --seed 1
refuse "unknown argument" shot --seed 1 --colour red --out "$work/bad.png"
refuse "cannot" shot --seed 1 --out "$work/no/such/folder/x.png"
refuse "shot: --seed is given more than once" shot --seed 1 --seed 2 --out "$work/bad.png"
refuse "shot: --seed is given both before and after shot" --seed 1 shot --seed 2 --out "$work/bad.png"
refuse "not both shot and sim" shot --seed 1 --out "$work/bad.png" sim --games 1
refuse "--popup must be one of" shot --seed 1 --popup shop --out "$work/bad.png"
refuse "--docs" shot --docs "$work" --seed 1
refuse "--docs needs a folder" shot --docs "$work/none"
refuse "shot: --data-dir belongs to the game itself" --data-dir "$work/data" shot --seed 1 --out "$work/bad.png"

if ! help=$("$tycoon" shot --help) || ! grep -q -- "--out" <<<"$help"; then echo "FAIL: tycoon shot --help"; failures=$((failures + 1)); fi

# Width and height of a PNG from its header.
size() { od -An -tu1 -j16 -N8 "$1" | awk '{print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8}'; }

# The third gets its seed from the top-level --seed, which means the same before shot.
for i in 1 2 3; do
    seed=(shot --seed 4)
    [ "$i" -eq 3 ] && seed=(--seed 4 shot)
    if ! "$tycoon" "${seed[@]}" --turns 3 --players 3 --camera 1 --lang RU --size 320x180 --out "$work/shot$i.png" >"$work/out" 2>"$work/err"; then
        echo "FAIL: a good shot failed:"; cat "$work/err"; failures=$((failures + 1))
    fi
done
if [ "$(size "$work/shot1.png")" != "320x180" ]; then
    echo "FAIL: the picture is $(size "$work/shot1.png"), not 320x180"; failures=$((failures + 1))
elif ! cmp -s "$work/shot1.png" "$work/shot2.png" || ! cmp -s "$work/shot1.png" "$work/shot3.png"; then
    echo "FAIL: the same seed gave two different pictures"; failures=$((failures + 1))
else
    echo "ok: $(cat "$work/out")"
fi
exit $((failures > 0))
