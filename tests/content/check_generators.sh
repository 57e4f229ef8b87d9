#!/usr/bin/env bash
# Every content file a script of scripts/ writes is what that script writes today: each generator
# runs on a copy of content/ and the copy must come out unchanged. A hand edit of a generated file
# (lost on the next run of its script) or a script that no longer matches its files fails here.
# Only the make_*.py scripts write files. No circuit is generated: the race levels' and the online
# track's segments are in their scene files, and the game lays them out when they load.
set -uo pipefail
root="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp -r "$root/scripts" "$root/content" "$work/"
cp -r "$root/content" "$work/content.committed"
failed=0
for gen in "$work"/scripts/make_*.py; do
  if ! python3 "$gen" >"$work/out.log" 2>&1; then
    echo "$(basename "$gen") failed:"; cat "$work/out.log"; failed=1
  fi
done
if ! diff -r -q "$work/content.committed" "$work/content" >"$work/diff.log"; then
  echo "generated content differs from the committed files (run the scripts, or move the edit into them):"
  sed -e "s|$work/content.committed/||g" -e "s|$work/||g" "$work/diff.log"
  failed=1
fi
[ $failed -eq 0 ] && echo "every generated content file matches its script"
exit $failed
