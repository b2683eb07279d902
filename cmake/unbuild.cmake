# The unbuilding tests run the built tool too.
function(qx_unbuild_test_deps)
  if(TARGET test_authoring AND TARGET quendrix-unbuild)
    add_dependencies(test_authoring quendrix-unbuild)
    target_compile_definitions(test_authoring PRIVATE QX_UNBUILD_TOOL="$<TARGET_FILE:quendrix-unbuild>")
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL qx_unbuild_test_deps)
