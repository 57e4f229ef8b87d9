#!/usr/bin/env bash
# Configures and builds one build folder: build.sh DIR [extra cmake options].
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="$1"; shift
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DAEROTRACK_WERROR=ON "$@" >/dev/null
ninja -C "$dir"
