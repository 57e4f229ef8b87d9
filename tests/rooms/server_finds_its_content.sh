#!/usr/bin/env bash
# The room server finds content/ as the game does: a copy run from elsewhere reads the app.json
# next to it (never the build machine's source folder), and a lonely copy finds none and says so.
set -u
ROOMS="$1"
INSTALLED_CONTENT="$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/copy/content" "$work/lonely"
cp "$ROOMS" "$work/copy/aerotrack-rooms"
cp "$ROOMS" "$work/lonely/aerotrack-rooms"
printf '{"rooms": {"server": "127.0.0.1:5055", "label": "copy-7.1"}}\n' > "$work/copy/content/app.json"
printf '{"scenes": ["Splash"]}\n' > "$work/copy/content/build.json"

# exec: the server itself is the background job, so the signal below reaches it and not a shell
# left around it (which would leave the server running after the test).
(cd / && exec "$work/copy/aerotrack-rooms" --bind 127.0.0.1 --port 0 --port-file "$work/port" >"$work/log" 2>&1) &
pid=$!
for _ in $(seq 600); do [ -s "$work/port" ] && break; sleep 0.05; done
kill -TERM "$pid" 2>/dev/null
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
if kill -0 "$pid" 2>/dev/null; then echo "the copy still runs after SIGTERM"; kill -KILL "$pid"; exit 1; fi
wait "$pid"
grep -q 'for game version "copy-7.1"' "$work/log" || { echo "the copy did not read its own app.json"; cat "$work/log"; exit 1; }

(cd / && "$work/lonely/aerotrack-rooms" --bind 127.0.0.1 --port 0 >"$work/lonely.log" 2>&1)
status=$?
if [ -f "$INSTALLED_CONTENT/build.json" ]; then
  echo "a game is installed on this machine ($INSTALLED_CONTENT); the lonely copy may use it"
elif [ "$status" -ne 1 ] || ! grep -q "no content folder found" "$work/lonely.log"; then
  echo "a lonely copy should find no content (exit $status)"; cat "$work/lonely.log"; exit 1
fi
echo "the room server finds its content like the game"
