#!/usr/bin/env bash
# One online scenario: a room server on a free loopback port and one game per script in the
# folder, all at once, each on its own data folder and in real time; every game must pass.
# A script's "#args: ..." lines add options; "#server: none" points that game at a port where
# nothing listens.
set -u
AERO="$1"; ROOMS="$2"; DIR="$3"; WORK="$4"; LIMIT="${5:-90}"
rm -rf "$WORK"; mkdir -p "$WORK"
"$ROOMS" --bind 127.0.0.1 --port 0 --port-file "$WORK/port" --label aerotrack-1 >"$WORK/server.log" 2>&1 &
server=$!
stop_server() { kill -TERM "$server" 2>/dev/null; wait "$server" 2>/dev/null; }
trap stop_server EXIT
for _ in $(seq 200); do [ -s "$WORK/port" ] && break; sleep 0.05; done
[ -s "$WORK/port" ] || { echo "the room server did not start"; cat "$WORK/server.log"; exit 1; }
port=$(cat "$WORK/port")
# A port nothing listens on: bound and released by a throwaway server.
"$ROOMS" --bind 127.0.0.1 --port 0 --port-file "$WORK/deadport" >/dev/null 2>&1 &
dead=$!
for _ in $(seq 200); do [ -s "$WORK/deadport" ] && break; sleep 0.05; done
kill -TERM "$dead"; wait "$dead" 2>/dev/null
deadport=$(cat "$WORK/deadport")

pids=(); names=()
for script in "$DIR"/*.script; do
  name=$(basename "$script" .script)
  target="127.0.0.1:$port"
  grep -q '^#server: none' "$script" && target="127.0.0.1:$deadport"
  extra=$(sed -n 's/^#args://p' "$script" | tr '\n' ' ')
  # shellcheck disable=SC2086
  timeout "$LIMIT" "$AERO" --headless --realtime --data-dir "$WORK/$name" --script "$script" \
      --rooms-server "$target" $extra >"$WORK/$name.log" 2>&1 &
  pids+=($!); names+=("$name")
done
status=0
for i in "${!pids[@]}"; do
  wait "${pids[$i]}"; rc=$?
  echo "--- ${names[$i]} (exit $rc)"
  cat "$WORK/${names[$i]}.log"
  [ "$rc" -eq 0 ] || status=1
done
echo "--- server"; cat "$WORK/server.log"
exit $status
