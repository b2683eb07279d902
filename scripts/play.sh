#!/usr/bin/env bash
# Sets everything up, builds the player and the demo game, and plays it in a window.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/configure.sh play build
cmake --build build
exec build/quendrix "$@" build/demo.rpg
