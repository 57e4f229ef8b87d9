#!/usr/bin/env bash
# Plays the scripts in scripts/shots/ in a window under Xvfb and leaves their pictures in OUTDIR,
# for a person to look at: the tracks, the scenery, the vehicles and the effects in play.
#   scripts/look_shots.sh OUTDIR [BUILD_DIR] [NAME...]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:?usage: look_shots.sh OUTDIR [BUILD_DIR] [NAME...]}"
build="$(cd "${2:-$root/build}" && pwd)"
shift $(( $# > 1 ? 2 : 1 ))
names=("$@")
[ ${#names[@]} -gt 0 ] || names=(stunt hurdle race bike derby)
mkdir -p "$out"
out="$(cd "$out" && pwd)"
for name in "${names[@]}"; do
  data="$(mktemp -d)"
  (cd "$out" && xvfb-run -a -s "-screen 0 1280x720x24" "$build/aerotrack" --data-dir "$data" \
     --content "$root/content" --script "$root/scripts/shots/$name.script" --no-store-app) \
    > "$out/$name.log" 2>&1 || echo "$name: the run failed (see $out/$name.log)"
  rm -rf "$data"
done
ls "$out"
