# The tools' tests run the built tools: make test_authoring depend on them once the targets exist.
function(qx_lump_tool_test_deps)
  if(TARGET test_authoring AND TARGET quendrix-lump AND TARGET quendrix-build)
    add_dependencies(test_authoring quendrix-lump quendrix-build)
    target_compile_definitions(test_authoring PRIVATE QX_LUMP_TOOL="$<TARGET_FILE:quendrix-lump>"
                                                      QX_BUILD_TOOL="$<TARGET_FILE:quendrix-build>")
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL qx_lump_tool_test_deps)
