# regionfx_add_web_page(TARGET [SINGLE_FILE] [OPTIONS_FROM_ARGUMENTS]): puts the
# web page around the program TARGET of an Emscripten build (emcmake), beside
# its .js: index.html, page.js and page.css, or with SINGLE_FILE one
# TARGET.html that runs from file:// too. A classic program takes its options
# from the page's address as REGIONFX_OPTIONS; OPTIONS_FROM_ARGUMENTS is for a
# program that reads them from its command line (gfx::RunProgram).
function(regionfx_add_web_page target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "SINGLE_FILE;OPTIONS_FROM_ARGUMENTS" "" "")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "regionfx_add_web_page: unknown arguments ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT EMSCRIPTEN)
    message(FATAL_ERROR "regionfx_add_web_page(${target}) needs a build for the browser "
                        "(emcmake cmake ...)")
  endif()
  if(NOT TARGET ${target})
    message(FATAL_ERROR "regionfx_add_web_page: no target ${target}")
  endif()
  set(page_args "")
  if(arg_SINGLE_FILE)
    target_link_options(${target} PRIVATE -sSINGLE_FILE=1)
    list(APPEND page_args --single-file)
  endif()
  if(arg_OPTIONS_FROM_ARGUMENTS)
    list(APPEND page_args --options-from-arguments)
  endif()
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND "${REGIONFX_WEB_COMMAND}" --page "$<TARGET_FILE:${target}>" ${page_args}
    COMMENT "The web page of ${target}"
    VERBATIM)
endfunction()
