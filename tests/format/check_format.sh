#!/usr/bin/env bash
# The formatter is a no-op on the tree: every C++ file of ours reads as .clang-format writes it.
# Skipped (exit 77) without clang-format 14, whose output the tree follows (another version
# formats a few constructs differently), or outside a git checkout.
set -uo pipefail
root="$1"
command -v clang-format >/dev/null || { echo "no clang-format: skipped"; exit 77; }
clang-format --version | grep -q 'version 14\.' || { echo "not clang-format 14: skipped"; exit 77; }
git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1 || { echo "not a git checkout: skipped"; exit 77; }
cd "$root" || exit 1
bad=()
while IFS= read -r -d '' f; do
  [ -f "$f" ] || continue
  clang-format --dry-run --Werror "$f" >/dev/null 2>&1 || bad+=("$f")
done < <(git ls-files -z -- '*.cpp' '*.h')
if [ ${#bad[@]} -gt 0 ]; then
  printf 'not formatted: %s\n' "${bad[@]}"
  echo "${#bad[@]} file(s) differ from .clang-format; scripts/format.sh formats them"
  exit 1
fi
echo "every C++ file is formatted"
