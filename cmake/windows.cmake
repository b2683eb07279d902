# Windows: the DLLs the programs load, beside them in the build directory, so that the build's own
# steps and the tests run them under Wine as they would run from the package.
if(WIN32)
  set(QX_WINDOWS_DLLS)
  foreach(dll SDL2.dll libadplug-2-3-3-0.dll libbinio-1.dll)
    find_file(qx_dll_${dll} ${dll} PATH_SUFFIXES bin NO_CACHE REQUIRED)
    list(APPEND QX_WINDOWS_DLLS ${qx_dll_${dll}})
  endforeach()
  # The compiler's own run-time libraries (C++ and threads).
  foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll} OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${found}" OR NOT EXISTS "${found}")
      message(FATAL_ERROR "${dll} of the compiler not found")
    endif()
    list(APPEND QX_WINDOWS_DLLS ${found})
  endforeach()
  file(COPY ${QX_WINDOWS_DLLS} DESTINATION ${CMAKE_BINARY_DIR})
endif()
