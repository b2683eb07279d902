#!/bin/sh
# What the web build of the player needs, from Debian only: the compiler for WebAssembly, the
# source package of the emulated FM chips (compiled for the page by scripts/web.sh), and the
# browser the page test drives. The source package is unpacked outside the tree,
# into QX_WEB_DEPS (default: ~/.cache/quendrix-web).
set -eu
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

deps=${QX_WEB_DEPS:-${HOME}/.cache/quendrix-web}

# Source lines for the same archive as the binary lines.
sh "$(dirname "$0")/add-deb-src.sh" quendrix-web-src >/dev/null
packages="emscripten chromium dpkg-dev"
# The page test's driver comes from npm: Debian's npm unless a node with its own npm is there.
command -v npm >/dev/null || packages="$packages npm"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends $packages

mkdir -p "$deps"
if ! ls -d "$deps"/adplug-*/src >/dev/null 2>&1; then
    (cd "$deps" && apt-get source -qq adplug)
fi
ls -d "$deps"/adplug-*/src
