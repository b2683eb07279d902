#!/usr/bin/env bash
# Configures a build directory for one use, stating every option that use relies on: CMake keeps
# the options of an earlier configuration in its cache, so a directory set up to play (without
# the tests) is set up with the tests again when the tests are wanted.
#
#     scripts/configure.sh play|test|asan|fuzz BUILD_DIR
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -ne 2 ]; then
  echo "usage: scripts/configure.sh play|test|asan|fuzz BUILD_DIR" >&2
  exit 2
fi
mode=$1
dir=$2
case "$mode" in
  play) options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DQX_TESTS=OFF -DQX_BENCH=OFF -DQX_DEMO=ON -DQX_SANITIZE=OFF -DQX_FUZZ=OFF) ;;
  test) options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DQX_TESTS=ON -DQX_BENCH=ON -DQX_DEMO=ON -DQX_SANITIZE=OFF -DQX_FUZZ=OFF) ;;
  asan) options=(-DCMAKE_BUILD_TYPE=Debug -DQX_TESTS=ON -DQX_BENCH=OFF -DQX_DEMO=ON -DQX_SANITIZE=ON -DQX_FUZZ=OFF) ;;
  fuzz) options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DQX_TESTS=OFF -DQX_BENCH=OFF -DQX_DEMO=OFF
                 -DQX_SANITIZE=OFF -DQX_FUZZ=ON) ;;
  *)
    echo "scripts/configure.sh: unknown use '$mode' (play, test, asan or fuzz)" >&2
    exit 2
    ;;
esac
cmake -S . -B "$dir" -G Ninja "${options[@]}" >/dev/null
