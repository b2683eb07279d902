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

# The test files that need a facility only Linux has, left out of the Windows build (each with
# the reason). Every other test runs under Wine (scripts/windows-test.sh).
set(QX_LINUX_ONLY_TESTS)
if(WIN32)
  set(QX_LINUX_ONLY_TESTS
    archive/unlump_test.cpp            # FIFOs in place of game files, and the quota's full disk
    platform/files_records_test.cpp    # FIFOs in place of record files
    platform/safe_files_test.cpp       # fork: writers killed in the middle of a replacement
    authoring/lumptool_test.cpp        # the tools' exit statuses read with wait()
    authoring/odd_files_test.cpp       # FIFOs and exit statuses read with wait()
    authoring/unbuild_test.cpp         # a full disk made with setrlimit
    scenario/full_disk_test.cpp        # a full disk made with setrlimit, statuses read with wait()
    scenario/player_test.cpp           # SIGHUP, SIGTERM and SIGKILL sent to a running player
    scenario/save_kill_test.cpp        # SIGKILL in the middle of a save
    scripts/scripts_test.cpp           # exit statuses read with wait()
    shell/save_file_test.cpp           # fork: players saving at once
    shell/save_place_test.cpp          # exit statuses read with wait(), POSIX permissions
    shell/startup_test.cpp             # exit statuses read with wait(), POSIX permissions
    tools/file_browser_test.cpp        # POSIX owners and permissions of folders
    scenario/soak_test.cpp             # the soak run's POSIX processes
    platform/window_size_test.cpp      # reads the window back from its own X display server
  )
endif()
