# The script tool's tests run the built tool.
function(qx_script_tool_test_deps)
  if(TARGET test_authoring AND TARGET quendrix-script)
    add_dependencies(test_authoring quendrix-script)
    target_compile_definitions(test_authoring PRIVATE QX_SCRIPT_TOOL="$<TARGET_FILE:quendrix-script>")
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL qx_script_tool_test_deps)
