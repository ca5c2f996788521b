# Installs the libraries declared with regionfx_library (cmake/library.cmake) as
# exported CMake targets with a package config and version file, their headers
# under include/regionfx/, pkg-config files, man pages, the licence and the
# acknowledgements, and the two programs.
#
# A static and a shared build install side by side into one prefix: each brings
# its own export set (regionfx-static-targets.cmake, regionfx-shared-targets.cmake)
# and the dependencies its libraries need; the package config loads whichever
# are there.
include(CMakePackageConfigHelpers)

get_property(REGIONFX_LIBRARIES GLOBAL PROPERTY REGIONFX_LIBRARIES)
set(config_dir ${CMAKE_INSTALL_LIBDIR}/cmake/regionfx)
set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/regionfx)

install(TARGETS ${REGIONFX_LIBRARIES} EXPORT regionfxTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT libs
                NAMELINK_COMPONENT dev
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT libs)
foreach(lib IN LISTS REGIONFX_LIBRARIES)
  get_target_property(header_dir ${lib} REGIONFX_HEADER_DIR)
  install(DIRECTORY ${header_dir}/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/regionfx COMPONENT dev)
endforeach()
install(EXPORT regionfxTargets NAMESPACE regionfx:: DESTINATION ${config_dir}
        FILE regionfx-${REGIONFX_LINKAGE}-targets.cmake COMPONENT dev)

# What the export set of this build needs from elsewhere: only static libraries
# pass their private dependencies on.
set(deps "")
if(NOT BUILD_SHARED_LIBS)
  if(REGIONFX_HAS_PNG)
    string(APPEND deps "find_dependency(PNG)\n")
  endif()
  if(REGIONFX_HAS_SDL)
    string(APPEND deps "find_dependency(SDL2)\n")
  endif()
  if(REGIONFX_HAS_GIF)
    string(APPEND deps "find_dependency(GIF)\n")
  endif()
endif()
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/regionfx-${REGIONFX_LINKAGE}-dependencies.cmake
     CONTENT "# The dependencies of regionfx's ${REGIONFX_LINKAGE} libraries.\ninclude(CMakeFindDependencyMacro)\n${deps}")

list(JOIN REGIONFX_LIBRARIES " " REGIONFX_LIBRARIES_TEXT)
configure_package_config_file(cmake/regionfxConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/regionfxConfig.cmake
                              INSTALL_DESTINATION ${config_dir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/regionfxConfigVersion.cmake
                                 COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/regionfxConfig.cmake
              ${PROJECT_BINARY_DIR}/regionfxConfigVersion.cmake
              ${PROJECT_BINARY_DIR}/regionfx-${REGIONFX_LINKAGE}-dependencies.cmake
        DESTINATION ${config_dir} COMPONENT dev)

# pkg-config: one file per library, relocatable (paths from ${pcfiledir}), right
# for any CMAKE_INSTALL_LIBDIR. The libraries' own dependencies are private:
# `pkg-config --static` links them, and no compile flag of theirs reaches a
# consumer (the public headers include none of their headers), so they are
# plain -l flags in Libs.private rather than Requires.private, whose Cflags
# pkg-config would pass on.
function(regionfx_pc_path var dir)
  if(IS_ABSOLUTE "${dir}")
    set(${var} "${dir}" PARENT_SCOPE)
  else()
    set(${var} "\${prefix}/${dir}" PARENT_SCOPE)
  endif()
endfunction()
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
  set(REGIONFX_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
else()
  file(RELATIVE_PATH up /root/${CMAKE_INSTALL_LIBDIR}/pkgconfig /root)
  string(REGEX REPLACE "/$" "" up "${up}")
  set(REGIONFX_PC_PREFIX "\${pcfiledir}/${up}")
endif()
regionfx_pc_path(REGIONFX_PC_LIBDIR "${CMAKE_INSTALL_LIBDIR}")
regionfx_pc_path(REGIONFX_PC_INCLUDEDIR "${CMAKE_INSTALL_INCLUDEDIR}/regionfx")

# emcc links the C++ runtime itself when told so; it has no libstdc++.
if(EMSCRIPTEN)
  set(REGIONFX_CXX_RUNTIME "")
else()
  set(REGIONFX_CXX_RUNTIME "-lstdc++")
endif()
foreach(lib IN LISTS REGIONFX_LIBRARIES)
  configure_file(cmake/regionfx-${lib}.pc.in ${PROJECT_BINARY_DIR}/regionfx-${lib}.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/regionfx-${lib}.pc
          DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT dev)
endforeach()

# The API's man pages, made from the public headers' own comments, dated as the
# release in CHANGELOG.md.
file(STRINGS CHANGELOG.md man_release ENCODING UTF-8 REGEX "^## ${PROJECT_VERSION} ")
string(REGEX MATCH "[0-9]+-[0-9]+-[0-9]+" man_date "${man_release}")
set(man3_pages
  "regionfx-graphics|gfx/include/gfx/graph.h gfx/include/gfx/shapes.h gfx/include/gfx/palette.h gfx/include/gfx/text.h gfx/include/gfx/rgb.h gfx/include/gfx/windows.h gfx/include/gfx/mouse.h gfx/include/gfx/image_files.h|graphics: modes, windows, pages, viewport, lines, arcs, fills, palette, RGB colours, text, the mouse and image files"
  "regionfx-console|gfx/include/gfx/console.h gfx/include/gfx/program.h gfx/include/gfx/heap.h gfx/include/gfx/file.h gfx/include/gfx/random.h|console, program start-up and end, heap, files and random numbers"
  "regionfx-store|regionstore/include/regionstore/store.h regionstore/include/regionstore/regionstore.h|the region store: screen rectangles saved in memory or swap files and put back with transitions"
  "regionfx-box|boxfx/include/boxfx/boxfx.h boxfx/include/boxfx/explode.h|the exploding box: a filled box that grows in timed steps, with outlines and a falling tone"
  "regionfx-bgi|gfx/include/bgi/graphics.h gfx/include/bgi/conio.h gfx/include/bgi/dos.h gfx/include/bgi/regionfx_colors.h gfx/include/bgi/regionfx_dos.h gfx/include/bgi/regionfx_windows.h|the classic C interface: graphics.h, conio.h, dos.h, the DOS library's extras and the Windows dialect")
foreach(entry IN LISTS man3_pages)
  string(REPLACE "|" ";" entry "${entry}")
  list(GET entry 0 page)
  list(GET entry 1 headers)
  list(GET entry 2 summary)
  set(summary_arg "")
  if(summary)
    set(summary_arg "-DSUMMARY=${summary}")
  endif()
  # Every classic call gets a link page, so that man initgraph finds it; random
  # is the C library's page.
  set(links_arg "")
  if(page STREQUAL "regionfx-bgi")
    set(links_arg -DLINKS_DIR=${PROJECT_BINARY_DIR}/man/links-${page} -DLINKS_SKIP=random)
  endif()
  separate_arguments(headers)
  list(TRANSFORM headers PREPEND ${PROJECT_SOURCE_DIR}/)
  string(REPLACE ";" "|" header_arg "${headers}")
  add_custom_command(
    OUTPUT ${PROJECT_BINARY_DIR}/man/${page}.3
    COMMAND ${CMAKE_COMMAND} -DPAGE=${page} -DVERSION=${PROJECT_VERSION} -DDATE=${man_date}
            "-DHEADERS=${header_arg}" ${summary_arg} ${links_arg}
            -DOUT=${PROJECT_BINARY_DIR}/man/${page}.3
            -P ${PROJECT_SOURCE_DIR}/cmake/man3_from_headers.cmake
    DEPENDS ${headers} ${PROJECT_SOURCE_DIR}/cmake/man3_from_headers.cmake
    COMMENT "Man page ${page}(3)" VERBATIM)
  list(APPEND man3_files ${PROJECT_BINARY_DIR}/man/${page}.3)
endforeach()
add_custom_target(regionfx_man3 ALL DEPENDS ${man3_files})
install(FILES ${man3_files} DESTINATION ${CMAKE_INSTALL_MANDIR}/man3 COMPONENT dev)
install(DIRECTORY ${PROJECT_BINARY_DIR}/man/links-regionfx-bgi/
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man3 COMPONENT dev)

install(FILES LICENSE docs/THIRD-PARTY.md DESTINATION ${doc_dir} COMPONENT libs)

# Off where only the libraries of a build are wanted (the static half of the
# Debian packages).
option(REGIONFX_INSTALL_PROGRAMS "Install fxshow and winstack with their man pages" ON)
if(REGIONFX_INSTALL_PROGRAMS AND NOT EMSCRIPTEN)
  install(TARGETS fxshow winstack RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT programs)
endif()
if(REGIONFX_INSTALL_PROGRAMS)
  # The man pages carry the package version, like --version.
  foreach(page fxshow winstack)
    configure_file(docs/man/${page}.1.in ${PROJECT_BINARY_DIR}/man/${page}.1 @ONLY)
    install(FILES ${PROJECT_BINARY_DIR}/man/${page}.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
            COMPONENT programs)
  endforeach()
endif()

# The browser build: the page with the programs it runs (a folder any web server
# can serve as it is), which is also the template regionfx-web and
# regionfx_add_web_page put around a program of one's own.
if(EMSCRIPTEN)
  set(REGIONFX_WEB_DATA_DIR ${CMAKE_INSTALL_DATADIR}/regionfx/web)
  install(FILES web/index.html web/page.js web/page.css DESTINATION ${REGIONFX_WEB_DATA_DIR}
          COMPONENT programs)
  if(REGIONFX_INSTALL_PROGRAMS)
    foreach(program fxshow winstack recall_demo)
      install(FILES $<TARGET_FILE:${program}> $<TARGET_FILE_DIR:${program}>/${program}.wasm
              DESTINATION ${REGIONFX_WEB_DATA_DIR} COMPONENT programs)
    endforeach()
  endif()
  file(RELATIVE_PATH BIN_TO_PREFIX /root/${CMAKE_INSTALL_BINDIR} /root)
  string(REGEX REPLACE "/$" "" BIN_TO_PREFIX "${BIN_TO_PREFIX}")
  configure_file(web/regionfx-web.in ${PROJECT_BINARY_DIR}/regionfx-web @ONLY)
  install(PROGRAMS ${PROJECT_BINARY_DIR}/regionfx-web DESTINATION ${CMAKE_INSTALL_BINDIR}
          COMPONENT dev)
  install(FILES cmake/regionfxWebPage.cmake DESTINATION ${config_dir} COMPONENT dev)
endif()
