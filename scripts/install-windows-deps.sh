#!/bin/sh
# What the Windows build of the player needs, from Debian only: the mingw-w64 cross compiler, Wine
# to run the tests, and the libraries the player and the tools link, compiled for Windows from
# Debian's source packages (SDL2, libpng, zlib, libbinio and adplug, pugixml, zstd, GoogleTest) once
# per machine
# into QX_WINDOWS_DEPS (default: ~/.cache/quendrix-windows), outside the tree. The header-only
# libraries (nlohmann-json, toml++) come from Debian's -dev packages. A second run finds everything
# built and only checks it.
set -eu
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

deps=${QX_WINDOWS_DEPS:-${HOME}/.cache/quendrix-windows}
host=x86_64-w64-mingw32
jobs=$(nproc)

# Source lines for the same archive as the binary lines (apt-get update is needed after them).
updated=1
[ -z "$(sh "$(dirname "$0")/add-deb-src.sh" quendrix-windows-src)" ] || updated=0
packages="mingw-w64 g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix wine wine64 dpkg-dev cmake ninja-build
 pkg-config autoconf automake libtool make nlohmann-json3-dev libtomlplusplus-dev zip unzip xvfb xauth
 x11-apps imagemagick"
missing=""
for p in $packages; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ] || [ "$updated" -eq 0 ]; then
    $sudo apt-get update -qq
fi
if [ -n "$missing" ]; then
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends $missing
fi

prefix=$deps/prefix
mkdir -p "$deps/src" "$deps/build" "$prefix/lib/pkgconfig" "$prefix/include"
toolchain=$(cd "$(dirname "$0")/.." && pwd)/cmake/toolchains/mingw-w64-x86_64.cmake
export PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig"
export PKG_CONFIG_PATH=""

# The unpacked source package NAME (fetched once).
source_of() {
    dir=$(ls -d "$deps/src/$1"-[0-9]* 2>/dev/null | head -n 1 || true)
    if [ -z "$dir" ]; then
        (cd "$deps/src" && apt-get source -qq "$1" >/dev/null 2>&1 || apt-get source -qq "$1")
        dir=$(ls -d "$deps/src/$1"-[0-9]* | head -n 1)
    fi
    echo "$dir"
}

done_mark() { echo "$prefix/.built-$1"; }

cmake_package() {  # NAME SOURCE-SUBDIR CMAKE-OPTIONS...
    name=$1; sub=$2; shift 2
    [ -f "$(done_mark "$name")" ] && return 0
    src=$(source_of "$name")
    echo "quendrix: building $name for Windows"
    rm -rf "$deps/build/$name"
    QX_WINDOWS_DEPS=$deps cmake -S "$src/$sub" -B "$deps/build/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$prefix" "$@" >/dev/null
    cmake --build "$deps/build/$name" -j "$jobs" >/dev/null
    cmake --install "$deps/build/$name" >/dev/null
    touch "$(done_mark "$name")"
}

autotools_package() {  # NAME CONFIGURE-OPTIONS...
    name=$1; shift
    [ -f "$(done_mark "$name")" ] && return 0
    src=$(source_of "$name")
    echo "quendrix: building $name for Windows"
    rm -rf "$deps/build/$name"
    cp -a "$src" "$deps/build/$name"
    (
        cd "$deps/build/$name"
        # As Debian builds them: the build files made afresh from the patched sources.
        autoreconf -fi >/dev/null 2>&1
        ./configure -q --host=$host --prefix="$prefix" --enable-shared --disable-static \
            PKG_CONFIG=pkg-config CC=$host-gcc-posix CXX=$host-g++-posix CFLAGS=-O2 CXXFLAGS=-O2 "$@" >/dev/null
        # libtool makes a DLL only of a library that says all its symbols are resolved.
        make -s -j "$jobs" LDFLAGS=-no-undefined >/dev/null 2>&1 || make -j "$jobs" LDFLAGS=-no-undefined
        make -s install >/dev/null
    )
    touch "$(done_mark "$name")"
}

# zlib and libpng are linked in (zlib and libpng licences); SDL2 (zlib licence) ships as a DLL, as
# do libbinio and adplug (LGPL).
# zlib: the static library alone (Debian's source leaves out the files of zlib's own DLL).
if [ ! -f "$(done_mark zlib)" ]; then
    src=$(source_of zlib)
    echo "quendrix: building zlib for Windows"
    rm -rf "$deps/build/zlib"
    mkdir -p "$deps/build/zlib"
    (
        cd "$deps/build/zlib"
        cp "$src/zconf.h.in" zconf.h
        for c in "$src"/*.c; do $host-gcc-posix -O2 -I. -c "$c"; done
        $host-ar rcs libz.a ./*.o
    )
    cp "$deps/build/zlib/libz.a" "$deps/build/zlib/zconf.h" "$src/zlib.h" "$prefix/lib/"
    mv "$prefix/lib/zconf.h" "$prefix/lib/zlib.h" "$prefix/include/"
    touch "$(done_mark zlib)"
fi
cmake_package libpng1.6 . -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include"
cmake_package libsdl2 . -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON
# The player has its own entry point: the library alone, without SDL's main wrapper.
sed -i 's/^Libs:.*/Libs: -L${libdir} -lSDL2/' "$prefix/lib/pkgconfig/sdl2.pc"
cmake_package googletest . -DBUILD_SHARED_LIBS=OFF -Dgtest_disable_pthreads=OFF
autotools_package libbinio
autotools_package adplug
# The authoring tools read Tiled's XML maps (pugixml, MIT licence) and zstd-compressed layers (zstd,
# BSD licence), both linked in.
cmake_package pugixml . -DBUILD_SHARED_LIBS=OFF -DPUGIXML_BUILD_TESTS=OFF
cmake_package libzstd build/cmake -DZSTD_BUILD_SHARED=OFF -DZSTD_BUILD_STATIC=ON -DZSTD_BUILD_PROGRAMS=OFF \
    -DZSTD_BUILD_TESTS=OFF -DZSTD_MULTITHREAD_SUPPORT=OFF

# The header-only libraries, from Debian's packages, under the prefix by name: nothing else of the
# host's headers is seen by the cross compiler. toml++ is used header-only here.
ln -sfn /usr/include/nlohmann "$prefix/include/nlohmann"
ln -sfn /usr/include/toml++ "$prefix/include/toml++"
mkdir -p "$prefix/share/cmake"
rm -rf "$prefix/share/cmake/nlohmann_json"
cp -r /usr/share/cmake/nlohmann_json "$prefix/share/cmake/nlohmann_json"
cat >"$prefix/lib/pkgconfig/tomlplusplus.pc" <<EOF
prefix=$prefix
includedir=\${prefix}/include

Name: tomlplusplus
Description: TOML config file parser and serializer for C++ (header-only)
Version: $(pkg-config --modversion --with-path=/usr/lib/x86_64-linux-gnu/pkgconfig tomlplusplus 2>/dev/null || echo 3)
Cflags: -I\${includedir} -DTOML_HEADER_ONLY=1
EOF

# The licence texts of what the package bundles, beside the libraries.
lic=$prefix/licences
mkdir -p "$lic"
cp "$(source_of libsdl2)/LICENSE.txt" "$lic/SDL2.txt"
cp "$(source_of libbinio)/COPYING" "$lic/libbinio.txt"
cp "$(source_of adplug)/COPYING" "$lic/adplug.txt"
cp "$(source_of libpng1.6)/LICENSE" "$lic/libpng.txt"
cp "$(source_of pugixml)/LICENSE.md" "$lic/pugixml.txt"
cp "$(source_of libzstd)/LICENSE" "$lic/zstd.txt"
cp "$(source_of zlib)/LICENSE" "$lic/zlib.txt" 2>/dev/null || sed -n '/Copyright/,/^$/p;/This software/,/Mark Adler/p' "$(source_of zlib)/README" >"$lic/zlib.txt"
cp /usr/share/doc/mingw-w64-common/copyright "$lic/mingw-w64-runtime.txt"
cp /usr/share/doc/gcc-mingw-w64-base/copyright "$lic/gcc-runtime.txt" 2>/dev/null || true
echo "$prefix"
