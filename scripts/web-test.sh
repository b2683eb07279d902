#!/bin/sh
# The page test (web/test/page_test.mjs) in headless Chromium, after scripts/web.sh has built
# the page:  scripts/web-test.sh [NATIVE_BUILD [WEB_BUILD]]
# playwright-core (only the driver: it never downloads a browser) is installed from npm into
# QX_WEB_DEPS, outside the tree.
set -eu
cd "$(dirname "$0")/.."
native=${1:-build}
out=${2:-build-web}
deps=${QX_WEB_DEPS:-${HOME}/.cache/quendrix-web}
node_dir="$deps/node"
if [ ! -d "$node_dir/node_modules/playwright-core" ]; then
    mkdir -p "$node_dir"
    PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm install --prefix "$node_dir" --no-audit --no-fund --no-save playwright-core@1.49.1
fi
cp web/test/page_test.mjs "$node_dir/page_test.mjs"
exec node "$node_dir/page_test.mjs" "$native" "$out"
