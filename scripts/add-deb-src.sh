#!/bin/sh
# Gives apt the source lines of the archive its binary lines come from (for apt-get source), unless
# it has them: the binary lines of Debian's own sources file with their type changed (or Debian's
# archive itself), in /etc/apt/sources.list.d/NAME.sources. Prints "added" when it wrote them
# (apt-get update is needed then).
#   scripts/add-deb-src.sh NAME
set -eu
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
src_list=/etc/apt/sources.list.d/$1.sources
if ! apt-get indextargets --format '$(CREATED_BY)' 2>/dev/null | grep -q '^Sources$'; then
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
        sed 's/^Types:.*$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources
    else
        printf '%s\n' 'Types: deb-src' 'URIs: http://deb.debian.org/debian' 'Suites: bookworm bookworm-updates' \
            'Components: main' 'Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg'
    fi | $sudo tee "$src_list" >/dev/null
    echo added
fi
