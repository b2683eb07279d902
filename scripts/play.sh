#!/usr/bin/env bash
# Sets everything up, builds the player and the demo game, and plays it in a window.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQX_TESTS=OFF -DQX_BENCH=OFF >/dev/null
cmake --build build
exec build/quendrix "$@" build/demo.rpg
