# qx-soak: the soak run as a program of its own (docs/fuzzing.md), built with the tests.
if(QX_TESTS AND NOT WIN32)  # the soak run starts players as POSIX processes
  add_executable(qx-soak ${CMAKE_SOURCE_DIR}/tools/soak/soak.cpp)
  target_link_libraries(qx-soak PRIVATE qx_testsupport)
endif()
