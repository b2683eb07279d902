# The bundled demo game: ${CMAKE_BINARY_DIR}/demo.rpg, built from games/demo by quendrix-build.
if(QX_DEMO)
  file(GLOB_RECURSE qx_demo_files CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/games/demo/*)
  list(FILTER qx_demo_files EXCLUDE REGEX "/__pycache__/")
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/demo.rpg
    COMMAND quendrix-build ${CMAKE_CURRENT_SOURCE_DIR}/games/demo -o ${CMAKE_BINARY_DIR}/demo.rpg
    DEPENDS quendrix-build ${qx_demo_files}
    COMMENT "Building the demo game demo.rpg"
    VERBATIM)
  add_custom_target(demo_game ALL DEPENDS ${CMAKE_BINARY_DIR}/demo.rpg)
endif()
