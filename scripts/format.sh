#!/usr/bin/env bash
# Formats every C++ file of the tree with clang-format (.clang-format at the root).
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files -z -- '*.cpp' '*.h' | xargs -0 clang-format -i
