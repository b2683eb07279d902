#!/usr/bin/env bash
# Installs what building, playing and testing need, from Debian's packages.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
  libsdl2-dev libx11-dev libadplug-dev nlohmann-json3-dev libtomlplusplus-dev libpng-dev zlib1g-dev
  libpugixml-dev libzstd-dev
  libgtest-dev libgmock-dev libbenchmark-dev console-setup-linux xvfb xauth
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
