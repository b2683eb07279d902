# The built-in 8 x 8 character set, converted at build time from a console font of the system
# (Debian package console-setup-linux) into a source file of qx_platform.
set(QX_CONSOLE_FONT /usr/share/consolefonts/Uni2-VGA8.psf.gz CACHE FILEPATH
    "8 x 8 console font (PSF with a unicode table) the built-in character set is made from")
if(NOT EXISTS ${QX_CONSOLE_FONT})
  message(FATAL_ERROR "Console font ${QX_CONSOLE_FONT} not found: install the Debian package "
                      "console-setup-linux (scripts/install-deps.sh) or set QX_CONSOLE_FONT.")
endif()
find_package(ZLIB REQUIRED)

add_executable(qx-fontgen ${CMAKE_CURRENT_SOURCE_DIR}/tools/fontgen/fontgen.cpp)
target_link_libraries(qx-fontgen PRIVATE ZLIB::ZLIB)

set(QX_ROM_FONT_SOURCE ${CMAKE_CURRENT_BINARY_DIR}/generated/rom_font.cpp)
add_custom_command(
  OUTPUT ${QX_ROM_FONT_SOURCE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/generated
  COMMAND qx-fontgen ${QX_CONSOLE_FONT} ${QX_ROM_FONT_SOURCE}
  DEPENDS qx-fontgen ${QX_CONSOLE_FONT}
  COMMENT "Building the built-in character set from ${QX_CONSOLE_FONT}"
  VERBATIM)
target_sources(qx_platform PRIVATE ${QX_ROM_FONT_SOURCE})
