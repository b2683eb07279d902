#!/bin/sh
# Builds the player for a web page into build-web/ (index.html, quendrix.js, demo.rpg), from a
# native build (default build/, built first if needed) and Debian's emscripten.
#   scripts/web.sh            build
#   scripts/web.sh test       build, then run the page test in headless Chromium
#   scripts/web.sh serve      build, then serve build-web/ on http://localhost:8080/?game=demo.rpg
set -eu
cd "$(dirname "$0")/.."
native=${QX_NATIVE_BUILD:-build}
out=${QX_WEB_BUILD:-build-web}
deps=${QX_WEB_DEPS:-${HOME}/.cache/quendrix-web}
adplug=$(ls -d "$deps"/adplug-*/src 2>/dev/null | head -n 1 || true)
if [ -z "$adplug" ] || ! command -v emcmake >/dev/null; then
    echo "quendrix: run scripts/install-web-deps.sh first (emscripten, chromium, adplug's source)" >&2
    exit 1
fi
[ -f "$native/build.ninja" ] || bash scripts/configure.sh play "$native"
cmake --build "$native" -j6 --target quendrix demo_game
# emscripten's JavaScript tools need Debian's node modules (a node from elsewhere does not look there).
export NODE_PATH=${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs
emcmake cmake -S web -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DQX_NATIVE_BUILD="$(realpath "$native")" -DQX_ADPLUG_SOURCE="$(realpath "$adplug")"
cmake --build "$out" -j6
cp "$native/demo.rpg" "$out/demo.rpg"

case "${1:-}" in
test)
    exec scripts/web-test.sh "$native" "$out"
    ;;
serve)
    echo "http://localhost:8080/?game=demo.rpg"
    cd "$out" && exec python3 -m http.server --bind 127.0.0.1 8080
    ;;
esac
