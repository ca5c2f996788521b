# Installs the three libraries as exported CMake targets (regionfx::gfx,
# regionfx::regionstore, regionfx::boxfx) with their headers under one prefix, a
# package config with version file, pkg-config files, the two programs and their
# man pages.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(REGIONFX_INCLUDE_PREFIX ${CMAKE_INSTALL_INCLUDEDIR}/regionfx)

foreach(lib gfx regionstore boxfx)
  target_include_directories(${lib} PUBLIC $<INSTALL_INTERFACE:${REGIONFX_INCLUDE_PREFIX}>)
  set_target_properties(${lib} PROPERTIES OUTPUT_NAME regionfx-${lib} EXPORT_NAME ${lib}
                                          VERSION ${PROJECT_VERSION}
                                          SOVERSION ${PROJECT_VERSION_MAJOR})
endforeach()

# Linked privately into the static libraries, so the export must know them too.
set_target_properties(regionstore_core PROPERTIES OUTPUT_NAME regionfx-regionstore-core
                                                  POSITION_INDEPENDENT_CODE ON)
install(TARGETS gfx regionstore regionstore_core boxfx regionfx_warnings EXPORT regionfxTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY gfx/include/gfx regionstore/include/regionstore boxfx/include/boxfx
        DESTINATION ${REGIONFX_INCLUDE_PREFIX})
install(TARGETS fxshow winstack RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The man pages carry the package version, like --version.
foreach(page fxshow winstack)
  configure_file(docs/man/${page}.1.in ${PROJECT_BINARY_DIR}/man/${page}.1 @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/man/${page}.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

# gfx/CMakeLists.txt decides the same way which backends are built.
set(REGIONFX_HAS_SDL OFF)
set(REGIONFX_HAS_GIF OFF)
if(REGIONFX_WITH_SDL AND EXISTS ${PROJECT_SOURCE_DIR}/gfx/src/display/sdl/sdl_display.cpp)
  set(REGIONFX_HAS_SDL ON)
endif()
if(EXISTS ${PROJECT_SOURCE_DIR}/gfx/src/recording/gif_recording.cpp)
  set(REGIONFX_HAS_GIF ON)
endif()
set(config_dir ${CMAKE_INSTALL_LIBDIR}/cmake/regionfx)
install(EXPORT regionfxTargets NAMESPACE regionfx:: DESTINATION ${config_dir})
configure_package_config_file(cmake/regionfxConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/regionfxConfig.cmake
                              INSTALL_DESTINATION ${config_dir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/regionfxConfigVersion.cmake
                                 COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/regionfxConfig.cmake
              ${PROJECT_BINARY_DIR}/regionfxConfigVersion.cmake
        DESTINATION ${config_dir})

# pkg-config: the static libraries' own dependencies go in Libs and Requires, so
# that a plain `pkg-config --libs` links.
set(REGIONFX_GFX_REQUIRES "libpng")
set(REGIONFX_GFX_EXTRA_LIBS "")
if(REGIONFX_HAS_SDL)
  string(APPEND REGIONFX_GFX_REQUIRES " sdl2")
endif()
if(REGIONFX_HAS_GIF)
  set(REGIONFX_GFX_EXTRA_LIBS "-lgif")
endif()
foreach(pc gfx regionstore boxfx)
  configure_file(cmake/regionfx-${pc}.pc.in ${PROJECT_BINARY_DIR}/regionfx-${pc}.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/regionfx-${pc}.pc
          DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endforeach()
