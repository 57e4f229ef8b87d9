#!/usr/bin/env bash
# Installs the Debian packages the game and its tests need (clang with libFuzzer for the fuzz
# build too), when any is missing.
set -euo pipefail
PACKAGES=(build-essential cmake ninja-build pkg-config
  libbullet-dev libsqlite3-dev zlib1g-dev nlohmann-json3-dev libglm-dev libsdl2-dev libimgui-dev libenet-dev
  libspdlog-dev libcli11-dev libgtest-dev libgmock-dev libbenchmark-dev
  libstb-dev fonts-dejavu-core libgl1-mesa-dev libgl1-mesa-dri xvfb xauth
  clang libclang-rt-14-dev python3)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then exit 0; fi
echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
