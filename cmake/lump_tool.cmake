# The lump tool's tests run the built tool: make test_authoring depend on it once both targets exist.
function(qx_lump_tool_test_deps)
  if(TARGET test_authoring AND TARGET quendrix-lump)
    add_dependencies(test_authoring quendrix-lump)
    target_compile_definitions(test_authoring PRIVATE QX_LUMP_TOOL="$<TARGET_FILE:quendrix-lump>")
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL qx_lump_tool_test_deps)
