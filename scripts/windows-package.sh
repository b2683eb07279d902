#!/bin/sh
# Makes quendrix-windows-x86_64.zip from a Windows build directory (scripts/windows.sh package):
# the player, the four tools, the DLLs they load, the demo game, a README for Windows players, the
# documents and the licence texts of everything bundled.
#   scripts/windows-package.sh BUILD_DIR
set -eu
cd "$(dirname "$0")/.."
out=${1:-build-windows}
case "$out" in /*) ;; *) out="$(pwd)/$out" ;; esac
deps=${QX_WINDOWS_DEPS:-${HOME}/.cache/quendrix-windows}
stage="$out/package/quendrix"
zip="$out/quendrix-windows-x86_64.zip"
rm -rf "$out/package" "$zip"
mkdir -p "$stage/docs" "$stage/licences"

for exe in quendrix quendrix-build quendrix-unbuild quendrix-lump quendrix-script; do
    cp "$out/$exe.exe" "$stage/"
done
# The DLLs beside the programs (cmake/windows.cmake put them into the build directory).
for dll in SDL2.dll libadplug-2-3-3-0.dll libbinio-1.dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll; do
    cp "$out/$dll" "$stage/"
done
# Without their symbols (a tenth of the size).
x86_64-w64-mingw32-strip --strip-unneeded "$stage"/*.exe "$stage"/*.dll
# Nothing else may be needed: every DLL a program names is in the package or is part of Windows.
for f in "$stage"/*.exe "$stage"/*.dll; do
    x86_64-w64-mingw32-objdump -p "$f" | sed -n 's/^\s*DLL Name: //p'
done | sort -u | while read -r dll; do
    [ -f "$stage/$dll" ] && continue
    case "$(echo "$dll" | tr 'A-Z' 'a-z')" in
        kernel32.dll|user32.dll|gdi32.dll|winmm.dll|imm32.dll|ole32.dll|oleaut32.dll|version.dll|advapi32.dll|\
        setupapi.dll|shell32.dll|msvcrt.dll|api-ms-win-*|ws2_32.dll|cfgmgr32.dll|comdlg32.dll|winspool.drv|uuid.dll) ;;
        *) echo "quendrix: the package lacks $dll" >&2; exit 1 ;;
    esac
done

cp "$out/demo.rpg" "$stage/demo.rpg"
# Text files for Windows: CR LF line ends.
crlf() { sed 's/\r*$/\r/' "$1" >"$2"; }
crlf data/windows/README.txt "$stage/README.txt"
crlf README.md "$stage/docs/README.md"
for d in docs/*.md; do crlf "$d" "$stage/docs/$(basename "$d")"; done
for l in "$deps"/prefix/licences/*.txt; do crlf "$l" "$stage/licences/$(basename "$l")"; done

# The same bytes for the same tree: fixed times and order in the zip.
find "$stage" -exec touch -h -d '2000-01-01 00:00:00 UTC' {} +
(cd "$out/package" && find quendrix -type f | LC_ALL=C sort | TZ=UTC zip -q -X -9 -@ "../$(basename "$zip")")
rm -rf "$out/package"

# What the zip holds plays: its player, from its own folder, plays its demo game under Wine.
if command -v wine >/dev/null; then
    check=$(mktemp -d)
    (cd "$check" && unzip -q "$zip" && cd quendrix &&
        WINEPREFIX="${WINEPREFIX:-$deps/wine}" WINEDEBUG=-all wine quendrix.exe --headless --frames 30 demo.rpg) || {
        rm -rf "$check"
        echo "quendrix: the packed player does not play its demo game" >&2
        exit 1
    }
    rm -rf "$check"
fi
ls -l "$zip" | awk '{print "quendrix: " $NF ", " $5 " bytes"}'
