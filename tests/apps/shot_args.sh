#!/usr/bin/env bash
# `tycoon shot`: every bad argument gets one clear line on standard error and a non-zero exit,
# writing no picture; good arguments write a PNG of the asked size, the same for the same seed.
set -u
tycoon="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

refuse() {  # expected words, then the arguments
    local words="$1"
    shift
    "$tycoon" shot "$@" >"$work/out" 2>"$work/err"
    local code=$?
    local lines
    lines=$(wc -l <"$work/err")
    if [ "$code" -eq 0 ] || [ "$lines" -ne 1 ] || [ -s "$work/out" ] || ! grep -q -- "$words" "$work/err" || [ -e "$work/bad.png" ]; then
        echo "FAIL: tycoon shot $* -> exit $code, $lines line(s) on stderr:"
        cat "$work/err" "$work/out"
        failures=$((failures + 1))
    else
        echo "ok: tycoon shot $* -> $(cat "$work/err")"
    fi
}

refuse "--seed" --out "$work/bad.png"
refuse "--seed" --seed seven --out "$work/bad.png"
refuse "--players" --seed 1 --players 5 --out "$work/bad.png"
refuse "--turns" --seed 1 --turns -1 --out "$work/bad.png"
refuse "--camera" --seed 1 --camera 3 --out "$work/bad.png"
refuse "--lang" --seed 1 --lang DE --out "$work/bad.png"
refuse "--size" --seed 1 --size 640 --out "$work/bad.png"
refuse "--size" --seed 1 --size 10x10 --out "$work/bad.png"
refuse "--out" --seed 1
refuse "unknown argument" --seed 1 --colour red --out "$work/bad.png"
refuse "cannot" --seed 1 --out "$work/no/such/folder/x.png"

# Width and height of a PNG from its header.
size() { od -An -tu1 -j16 -N8 "$1" | awk '{print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8}'; }

for i in 1 2; do
    if ! "$tycoon" shot --seed 4 --turns 3 --players 3 --camera 1 --lang RU --size 320x180 --out "$work/shot$i.png" >"$work/out" 2>"$work/err"; then
        echo "FAIL: a good shot failed:"; cat "$work/err"; failures=$((failures + 1))
    fi
done
if [ "$(size "$work/shot1.png")" != "320x180" ]; then
    echo "FAIL: the picture is $(size "$work/shot1.png"), not 320x180"; failures=$((failures + 1))
elif ! cmp -s "$work/shot1.png" "$work/shot2.png"; then
    echo "FAIL: the same seed gave two different pictures"; failures=$((failures + 1))
else
    echo "ok: $(cat "$work/out")"
fi
exit $((failures > 0))
