#!/usr/bin/env bash
# `tycoon-room`: links no graphics, physics or font library; refuses bad settings in one line;
# serves /healthz and /metrics on the port it listens on; stops cleanly on SIGTERM (exit 0).
set -u
room="$1"
work=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

needed=$(readelf -d "$room" | grep NEEDED)
if echo "$needed" | grep -qiE 'SDL|libGL|libEGL|epoxy|freetype|Bullet|Linear|Dynamics'; then
    fail "tycoon-room links a library it must not: $needed"
fi

refuse() {  # expected words, then the arguments
    local words="$1"
    shift
    timeout 10 "$room" "$@" >"$work/out" 2>"$work/err"
    local code=$?
    if [ "$code" -ne 2 ] || [ "$(wc -l <"$work/err")" -ne 1 ] || ! grep -q -- "$words" "$work/err"; then
        fail "tycoon-room $* -> exit $code: $(cat "$work/err")"
    else
        echo "ok: tycoon-room $* -> $(cat "$work/err")"
    fi
}
refuse "--listen" --listen nowhere
refuse "--listen" --listen 127.0.0.1:70000
refuse "--max-rooms" --max-rooms 0
refuse "--max-frame-bytes" --max-frame-bytes 12x
refuse "--log-level" --log-level loud
TYCOON_ROOM_MAX_CONNECTIONS=-1 refuse "--max-connections"
refuse "not expected" --colour blue

get() {  # path -> the response on stdout
    exec 3<>"/dev/tcp/127.0.0.1/$port"
    printf 'GET %s HTTP/1.1\r\nHost: x\r\n\r\n' "$1" >&3
    timeout 5 cat <&3
    exec 3<&-
}

TYCOON_ROOM_LISTEN=127.0.0.1:0 "$room" --log-level warning 2>"$work/log" &
pid=$!
port=""
for _ in $(seq 100); do
    port=$(sed -n 's/^tycoon-room: listening on 127.0.0.1:\([0-9]*\)$/\1/p' "$work/log")
    [ -n "$port" ] && break
    sleep 0.05
done
if [ -z "$port" ]; then
    fail "no listening line: $(cat "$work/log")"
else
    get /healthz | grep -q '^ok' || fail "/healthz is not ok"
    get /metrics | grep -q '^tycoon_room_connections 0' || fail "/metrics has no connections gauge"
    kill -TERM "$pid"
    timeout 10 tail --pid="$pid" -f /dev/null
    wait "$pid"
    code=$?
    pid=""
    [ "$code" -eq 0 ] || fail "SIGTERM -> exit $code: $(cat "$work/log")"
    echo "ok: served on port $port, stopped on SIGTERM with exit $code"
fi
exit $((failures > 0))
