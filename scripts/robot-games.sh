#!/usr/bin/env bash
# Plays a fixed set of seeded robot games and compares each game's event log with its recorded
# digest, so a change that should not change the game can be shown not to.
#
#   scripts/robot-games.sh check  TYCOON [GAMES_PER_SLICE]   compare (default: every game, 25 a slice)
#   scripts/robot-games.sh record TYCOON                     write tests/robot-games/digests.txt anew
#   scripts/robot-games.sh logs   TYCOON DIR                 keep each slice's whole log in DIR, to diff
#
# A game's digest is the SHA-256 of its log lines, less the per-turn "state" lines (the state
# hash is checked by the tests themselves), so a digest does not move when the hash is added.
set -euo pipefail

mode=${1:?usage: robot-games.sh check|record|logs TYCOON [N|DIR]}
tycoon=${2:?the tycoon executable}
here=$(cd "$(dirname "$0")/.." && pwd)
digests="$here/tests/robot-games/digests.txt"
per_slice=25
keep=""
case "$mode" in
  check) per_slice=${3:-25} ;;
  record) ;;
  logs) keep=${3:?a folder for the logs}; mkdir -p "$keep" ;;
  *) echo "robot-games.sh: unknown mode $mode (check, record or logs)" >&2; exit 2 ;;
esac

# name players dice first-seed hardness: 2, 3 and 4 seats, both dice modes, several hardness mixes.
slices=(
  "two-drawn     2 drawn    1    1"
  "three-drawn   3 drawn    101  0,1,2"
  "four-drawn    4 drawn    201  2,0,1,2"
  "four-drawn-1  4 drawn    301  1"
  "two-thrown    2 physical 401  2"
  "three-thrown  3 physical 501  1,2,0"
  "four-thrown   4 physical 601  0,0,1,2"
  "four-thrown-1 4 physical 701  1"
)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
actual="$work/actual.txt"
: > "$actual"
for slice in "${slices[@]}"; do
  read -r name players dice seed hardness <<<"$slice"
  log="$work/$name.jsonl"
  "$here/scripts/run-quiet.sh" "$tycoon" sim --games "$per_slice" --players "$players" --dice "$dice" \
      --seed "$seed" --hardness "$hardness" --log "$log"
  [ -n "$keep" ] && cp "$log" "$keep/$name.jsonl"
  # One digest a game: the game's lines, in order, without the state-hash lines.
  grep -v '"event":"state"' "$log" | awk -v dir="$work" -v name="$name" '
    { match($0, /"game":[0-9]+/); g = substr($0, RSTART + 7, RLENGTH - 7); print > (dir "/" name "." g ".game") }'
  for ((g = 0; g < per_slice; g++)); do
    file="$work/$name.$g.game"
    [ -f "$file" ] || { echo "robot-games: $name game $g wrote no log" >&2; exit 1; }
    printf '%s %d %s %d\n' "$name" "$g" "$(sha256sum < "$file" | cut -c1-64)" "$(wc -l < "$file")" >> "$actual"
  done
done

case "$mode" in
  record) cp "$actual" "$digests"; echo "recorded $(wc -l < "$digests") games in $digests" ;;
  logs) echo "logs of $(wc -l < "$actual") games in $keep" ;;
  check)
    expected="$work/expected.txt"
    while read -r name g _; do grep "^$name $g " "$digests"; done < "$actual" > "$expected"
    if diff -u "$expected" "$actual" > "$work/diff.txt"; then
      echo "robot-games: $(wc -l < "$actual") games, every log as recorded"
    else
      echo "robot-games: logs differ from the record (name game digest lines):" >&2
      grep '^[-+][a-z]' "$work/diff.txt" >&2
      exit 1
    fi ;;
esac
