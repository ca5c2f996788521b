# Tools that run during the build are compiled for the build machine, also when
# the project itself is cross-compiled (the browser build): their output is
# source, so it does not matter where they were built.
#
# regionfx_host_tool(NAME SOURCE) defines NAME_COMMAND (what to run) and
# NAME_DEPENDS (what a custom command that runs it depends on).
function(regionfx_host_tool name source)
  if(NOT CMAKE_CROSSCOMPILING)
    add_executable(${name} ${source})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set(${name}_COMMAND $<TARGET_FILE:${name}> PARENT_SCOPE)
    set(${name}_DEPENDS ${name} PARENT_SCOPE)
    return()
  endif()
  find_program(REGIONFX_HOST_CXX NAMES c++ g++ clang++ REQUIRED
               DOC "C++ compiler for the tools that run at build time")
  set(tool ${CMAKE_CURRENT_BINARY_DIR}/host/${name})
  add_custom_command(
    OUTPUT ${tool}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/host
    COMMAND ${REGIONFX_HOST_CXX} -std=c++20 -O2 -o ${tool} ${CMAKE_CURRENT_SOURCE_DIR}/${source}
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${source}
    COMMENT "Building ${name} for the build machine"
    VERBATIM)
  set(${name}_COMMAND ${tool} PARENT_SCOPE)
  set(${name}_DEPENDS ${tool} PARENT_SCOPE)
endfunction()
