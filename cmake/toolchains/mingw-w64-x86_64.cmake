# Cross-building for 64-bit Windows with Debian's mingw-w64 (POSIX threads), against the libraries
# scripts/install-windows-deps.sh compiled into QX_WINDOWS_DEPS (default ~/.cache/quendrix-windows).
# Programs built here that the build itself runs (and the tests) run under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(QX_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${QX_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QX_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${QX_MINGW}-windres)

if(DEFINED ENV{QX_WINDOWS_DEPS} AND NOT "$ENV{QX_WINDOWS_DEPS}" STREQUAL "")
  set(QX_WINDOWS_PREFIX "$ENV{QX_WINDOWS_DEPS}/prefix")
else()
  set(QX_WINDOWS_PREFIX "$ENV{HOME}/.cache/quendrix-windows/prefix")
endif()

set(CMAKE_FIND_ROOT_PATH /usr/${QX_MINGW} ${QX_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_PREFIX_PATH ${QX_WINDOWS_PREFIX})

# pkg-config looks at the Windows libraries only.
set(ENV{PKG_CONFIG_LIBDIR} "${QX_WINDOWS_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

find_program(QX_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(QX_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${QX_WINE})
endif()
