# How a library of the package is built: C++20 for whoever links it, only the
# declarations marked REGIONFX_API exported from a shared build, and one name in
# both kinds of build (libregionfx-NAME.so / .a). A library declared here is
# installed, exported and given a pkg-config file (cmake/regionfx-NAME.pc.in) by
# cmake/install.cmake.
include(GNUInstallDirs)

# The export set of this build: the shared libraries as regionfx::NAME, the static
# ones as regionfx::NAME-static, so that both kinds can share one prefix.
if(BUILD_SHARED_LIBS)
  set(REGIONFX_LINKAGE shared)
  set(REGIONFX_EXPORT_SUFFIX "")
else()
  set(REGIONFX_LINKAGE static)
  set(REGIONFX_EXPORT_SUFFIX "-static")
endif()

function(regionfx_hidden_symbols target)
  # PIC in static builds too, so that the archives link into a consumer's shared
  # library.
  set_target_properties(${target} PROPERTIES CXX_VISIBILITY_PRESET hidden
                                             VISIBILITY_INLINES_HIDDEN ON
                                             POSITION_INDEPENDENT_CODE ON)
endfunction()

# regionfx_library(NAME [C_SYMBOLS glob...])
# A shared library exports the C++ names of namespace NAME that are marked
# REGIONFX_API, and the C names that match C_SYMBOLS (those marked REGIONFX_API
# too: the hidden ones stay hidden); the standard library's template
# instances that the compiler would export beside them stay local.
function(regionfx_library name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "C_SYMBOLS")
  add_library(regionfx::${name} ALIAS ${name})
  regionfx_hidden_symbols(${name})
  if(BUILD_SHARED_LIBS)
    set(c_symbols "")
    foreach(glob IN LISTS arg_C_SYMBOLS)
      string(APPEND c_symbols "    ${glob};\n")
    endforeach()
    set(map ${PROJECT_BINARY_DIR}/exports/${name}.map)
    file(CONFIGURE OUTPUT ${map} CONTENT
         "{\n  global:\n    extern \"C++\" { ${name}::*; };\n${c_symbols}  local: *;\n};\n")
    target_link_options(${name} PRIVATE "LINKER:--version-script=${map}"
      # Every shared library names libc, even one (boxfx) that calls only gfx:
      # Debian's tools expect it.
      "LINKER:--no-as-needed")
    set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${map})
  endif()
  if(NOT BUILD_SHARED_LIBS)
    # A static library brings what the C++ code in it needs, as the .pc files
    # do, for a consumer that links with a C compiler (a C-only project).
    target_link_libraries(${name} INTERFACE $<$<LINK_LANGUAGE:C>:stdc++> m)
  endif()
  target_compile_features(${name} PUBLIC cxx_std_20)
  target_include_directories(${name} PUBLIC
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/regionfx>)
  set_target_properties(${name} PROPERTIES OUTPUT_NAME regionfx-${name}
                                           EXPORT_NAME ${name}${REGIONFX_EXPORT_SUFFIX}
                                           VERSION ${PROJECT_VERSION}
                                           SOVERSION ${PROJECT_VERSION_MAJOR})
  # Its public headers: include/ beside its CMakeLists.txt.
  set_property(TARGET ${name} PROPERTY REGIONFX_HEADER_DIR ${CMAKE_CURRENT_SOURCE_DIR}/include)
  set_property(GLOBAL APPEND PROPERTY REGIONFX_LIBRARIES ${name})
endfunction()

# -lNAME for each library file a found package links (for pkg-config's
# Libs.private).
function(regionfx_link_flags var)
  set(flags "")
  foreach(file IN LISTS ARGN)
    if(file MATCHES "^(optimized|debug|general)$")
      continue()
    endif()
    get_filename_component(name "${file}" NAME_WE)
    string(REGEX REPLACE "^lib" "" name "${name}")
    list(APPEND flags "-l${name}")
  endforeach()
  list(REMOVE_DUPLICATES flags)
  list(JOIN flags " " flags)
  set(${var} "${flags}" PARENT_SCOPE)
endfunction()
