# The authoring tests run the built tools: once the targets exist, test_authoring depends on each
# tool and is told where it is (QX_..._TOOL).
function(qx_tool_test_deps)
  if(NOT TARGET test_authoring)
    return()
  endif()
  foreach(pair IN ITEMS quendrix-lump:QX_LUMP_TOOL quendrix-build:QX_BUILD_TOOL quendrix-script:QX_SCRIPT_TOOL
                        quendrix-unbuild:QX_UNBUILD_TOOL)
    string(REPLACE ":" ";" pair ${pair})
    list(GET pair 0 tool)
    list(GET pair 1 define)
    if(TARGET ${tool})
      add_dependencies(test_authoring ${tool})
      target_compile_definitions(test_authoring PRIVATE ${define}="$<TARGET_FILE:${tool}>")
    endif()
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL qx_tool_test_deps)
