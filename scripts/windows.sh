#!/bin/sh
# Builds the player and the tools for 64-bit Windows into build-windows/ (or QX_WINDOWS_BUILD),
# cross-compiled with Debian's mingw-w64 against the libraries of scripts/install-windows-deps.sh.
#   scripts/windows.sh            build
#   scripts/windows.sh test       build, then run the checks under Wine (scripts/windows-test.sh)
#   scripts/windows.sh package    build, then make quendrix-windows-x86_64.zip in the build directory
set -eu
cd "$(dirname "$0")/.."
out=${QX_WINDOWS_BUILD:-build-windows}
deps=${QX_WINDOWS_DEPS:-${HOME}/.cache/quendrix-windows}
if [ ! -f "$deps/prefix/.built-adplug" ] || ! command -v x86_64-w64-mingw32-g++-posix >/dev/null; then
    echo "quendrix: run scripts/install-windows-deps.sh first (mingw-w64, Wine, the libraries for Windows)" >&2
    exit 1
fi
export QX_WINDOWS_DEPS="$deps"
# Wine keeps its own Windows installation outside the tree; nothing asks for a display or offers
# to install more.
export WINEPREFIX="${WINEPREFIX:-$deps/wine}"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    DISPLAY= wine wineboot --init >/dev/null 2>&1 || true
    wineserver -w || true
fi

cmake -S . -B "$out" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-x86_64.cmake \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DQX_TESTS=ON -DQX_BENCH=OFF -DQX_DEMO=ON -DQX_SANITIZE=OFF -DQX_FUZZ=OFF >/dev/null
# The demo game is built by the Windows builder, under Wine.
targets="quendrix quendrix-build quendrix-unbuild quendrix-lump quendrix-script demo_game"
[ "${1:-}" = test ] && targets=all  # with the tests
cmake --build "$out" -j"${QX_JOBS:-6}" --target $targets

case "${1:-}" in
test)
    exec scripts/windows-test.sh "$out"
    ;;
package)
    exec scripts/windows-package.sh "$out"
    ;;
esac
