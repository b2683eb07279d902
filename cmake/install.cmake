# cmake --install: the player and the tools, the man page, the desktop entry with the MIME type of
# game files (a double click plays a game), the icon, the demo game and the documents.
include(GNUInstallDirs)

install(TARGETS quendrix RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
foreach(src IN LISTS qx_tool_sources)
  get_filename_component(tool ${src} NAME_WE)
  install(TARGETS ${tool} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endforeach()

install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/docs/quendrix.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/data/quendrix.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/data/quendrix-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME quendrix.xml)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/data/quendrix.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
if(QX_DEMO)
  install(FILES ${CMAKE_BINARY_DIR}/demo.rpg DESTINATION ${CMAKE_INSTALL_DATADIR}/quendrix)
endif()
# Every document, since the README points to each of them.
file(GLOB qx_documents CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/docs/*.md)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/README.md ${qx_documents} DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The desktop's caches, when installing for this system (not into a staging DESTDIR).
install(CODE [[
  if("$ENV{DESTDIR}" STREQUAL "")
    foreach(step "update-mime-database;${CMAKE_INSTALL_PREFIX}/share/mime"
                 "update-desktop-database;${CMAKE_INSTALL_PREFIX}/share/applications"
                 "gtk-update-icon-cache;-q;-t;${CMAKE_INSTALL_PREFIX}/share/icons/hicolor")
      list(GET step 0 program)
      find_program(qx_cache_tool ${program})
      if(qx_cache_tool)
        list(SUBLIST step 1 -1 arguments)
        execute_process(COMMAND ${qx_cache_tool} ${arguments} RESULT_VARIABLE ignored OUTPUT_QUIET ERROR_QUIET)
      endif()
      unset(qx_cache_tool CACHE)
    endforeach()
  endif()
]])
