#!/bin/sh
# What the web build of the player needs, from Debian only: the compiler for WebAssembly, the
# source package of the emulated FM chips (compiled for the page by scripts/web.sh), and the
# browser the page test drives. The source package is unpacked outside the tree,
# into QX_WEB_DEPS (default: ~/.cache/quendrix-web).
set -eu
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

deps=${QX_WEB_DEPS:-${HOME}/.cache/quendrix-web}

# Source lines for the same archive as the binary lines, in a file of their own: the binary
# lines of Debian's own sources file with their type changed (or Debian's archive itself).
src_list=/etc/apt/sources.list.d/quendrix-web-src.sources
if ! apt-get indextargets --format '$(CREATED_BY)' 2>/dev/null | grep -q '^Sources$'; then
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
        sed 's/^Types:.*$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources
    else
        printf '%s\n' 'Types: deb-src' 'URIs: http://deb.debian.org/debian' 'Suites: bookworm bookworm-updates' \
            'Components: main' 'Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg'
    fi | $sudo tee "$src_list" >/dev/null
fi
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
