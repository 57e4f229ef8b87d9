#!/usr/bin/env bash
# The room server program: listens on a free loopback port and stops cleanly on SIGINT and SIGTERM.
set -u
ROOMS="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for sig in TERM INT; do
  "$ROOMS" --bind 127.0.0.1 --port 0 --port-file "$work/port" >"$work/log" 2>&1 &
  pid=$!
  for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.05; done
  if [ ! -s "$work/port" ]; then echo "no port file"; cat "$work/log"; kill "$pid"; exit 1; fi
  kill -"$sig" "$pid"
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
  if kill -0 "$pid" 2>/dev/null; then echo "still running after SIG$sig"; kill -KILL "$pid"; exit 1; fi
  wait "$pid"; status=$?
  if [ "$status" -ne 0 ]; then echo "exit status $status after SIG$sig"; cat "$work/log"; exit 1; fi
  grep -q "Rooms: stopped" "$work/log" || { echo "no stop line"; cat "$work/log"; exit 1; }
  rm -f "$work/port"
done
echo "server stops on SIGTERM and SIGINT"
