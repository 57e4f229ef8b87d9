#!/usr/bin/env bash
# Installs what is missing, builds, and runs the game's main job headless.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
"$root/scripts/build.sh" "$root/build"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
"$root/build/aerotrack" --headless --data-dir "$data" --script "$root/content/jobs/main.script" "$@"
