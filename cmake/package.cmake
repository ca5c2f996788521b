# Debian packages through CPack (scripts/package.sh drives it):
#   libregionfx1       the shared libraries, the licence and acknowledgements
#   libregionfx-dev    headers, static libraries, the .so links, CMake and pkg-config
#                      files, man3 pages
#   regionfx-programs  fxshow and winstack with their man pages
# A packaging build (REGIONFX_DEBIAN_PACKAGE=ON) is a shared build installed to /usr;
# the static libraries of a second, static build (REGIONFX_STATIC_BUILD_DIR, made with
# REGIONFX_INSTALL_PROGRAMS=OFF) join the -dev package. Each package carries its copyright file and changelog, and its man
# pages compressed, as Debian's policy asks.
option(REGIONFX_DEBIAN_PACKAGE "Lay the install out for the Debian packages" OFF)
set(REGIONFX_STATIC_BUILD_DIR "" CACHE PATH
    "A static build of the same sources whose libraries join the -dev package")

set(deb_libs libregionfx${PROJECT_VERSION_MAJOR})
set(deb_dev libregionfx-dev)
set(deb_programs regionfx-programs)
set(REGIONFX_DEB_MAINTAINER "regionfx developers <regionfx@users.noreply.github.com>" CACHE STRING
    "Maintainer field of the Debian packages")
set(deb_maintainer "${REGIONFX_DEB_MAINTAINER}")

if(REGIONFX_DEBIAN_PACKAGE)
  set(deb_dir ${PROJECT_BINARY_DIR}/debian)
  # A native package's changelog, from the release date of CHANGELOG.md.
  file(STRINGS CHANGELOG.md release ENCODING UTF-8 REGEX "^## ${PROJECT_VERSION} ")
  string(REGEX MATCH "[0-9]+-[0-9]+-[0-9]+" release_date "${release}")
  if(NOT release_date)
    message(FATAL_ERROR "CHANGELOG.md has no heading for ${PROJECT_VERSION} with its date")
  endif()
  execute_process(COMMAND date -u -R -d "${release_date} 12:00" OUTPUT_VARIABLE stamp
                  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  foreach(pkg ${deb_libs} ${deb_dev} ${deb_programs})
    file(MAKE_DIRECTORY ${deb_dir}/${pkg})
    file(WRITE ${deb_dir}/${pkg}/changelog
         "regionfx (${PROJECT_VERSION}) unstable; urgency=medium\n\n"
         "  * Release ${PROJECT_VERSION}; see /usr/share/doc/${deb_libs}/CHANGELOG.md.\n\n"
         " -- ${deb_maintainer}  ${stamp}\n")
    execute_process(COMMAND gzip -9nf ${deb_dir}/${pkg}/changelog COMMAND_ERROR_IS_FATAL ANY)
    file(READ LICENSE license)
    file(WRITE ${deb_dir}/${pkg}/copyright
         "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
         "Upstream-Name: regionfx\n\n"
         "Files: *\nCopyright: 2026 regionfx developers\nLicense: Expat\n\n"
         "License: Expat\n")
    string(REGEX REPLACE "^MIT License\n\nCopyright[^\n]*\n\n" "" license "${license}")
    string(REGEX REPLACE "\n\n" "\n.\n" license "${license}")
    string(REGEX REPLACE "\n([^\n])" "\n \\1" license "${license}")
    file(APPEND ${deb_dir}/${pkg}/copyright " ${license}")
  endforeach()
  install(FILES ${deb_dir}/${deb_libs}/changelog.gz ${deb_dir}/${deb_libs}/copyright
          CHANGELOG.md DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${deb_libs} COMPONENT libs)
  install(FILES ${deb_dir}/${deb_dev}/changelog.gz ${deb_dir}/${deb_dev}/copyright
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${deb_dev} COMPONENT dev)
  install(FILES ${deb_dir}/${deb_programs}/changelog.gz ${deb_dir}/${deb_programs}/copyright
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${deb_programs} COMPONENT programs)
  foreach(component dev programs)
    install(CODE "file(GLOB_RECURSE pages \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_MANDIR}/*.[0-9]\")
                  foreach(page IN LISTS pages)
                    execute_process(COMMAND gzip -9nf \${page} COMMAND_ERROR_IS_FATAL ANY)
                  endforeach()"
            COMPONENT ${component})
  endforeach()
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_NAME regionfx)
set(CPACK_PACKAGE_VENDOR "regionfx developers")
set(CPACK_PACKAGE_CONTACT "${deb_maintainer}")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL libs dev programs)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The programs' libraries are in the sibling package's staging directory
# (dpkg-shlibdeps runs in each package's own).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ../libs${CPACK_PACKAGING_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR})
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)

set(CPACK_DEBIAN_LIBS_PACKAGE_NAME ${deb_libs})
set(CPACK_DEBIAN_LIBS_PACKAGE_SECTION libs)
# Each description: the package's own synopsis, then its long text (CPack
# indents it).
set(CPACK_DEBIAN_LIBS_DESCRIPTION
    "BGI-style 16-colour graphics, region store and exploding box (libraries)
The shared libraries of regionfx (MIT licence): gfx, 16-colour 640 x 480
graphics on a software frame buffer shown in an SDL2 window or headless, with
console, heap, files and program start-up; bgi, the classic graphics.h,
conio.h and dos.h calls for C and C++ programs; regionstore, which saves screen
rectangles in memory or run-length coded swap files and brings them back with
transitions; boxfx, an exploding box.")
# A shlibs file for the packages that link the libraries (CPack adds ldconfig
# calls with it) and the ldconfig trigger.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY "=")
file(WRITE ${PROJECT_BINARY_DIR}/debian/triggers "activate-noawait ldconfig\n")
set(CPACK_DEBIAN_LIBS_PACKAGE_CONTROL_EXTRA ${PROJECT_BINARY_DIR}/debian/triggers)
set(CPACK_DEBIAN_LIBS_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)

set(CPACK_DEBIAN_DEV_PACKAGE_NAME ${deb_dev})
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEV_DESCRIPTION
    "regionfx development files, with the classic graphics.h, conio.h and dos.h
Headers, static libraries, CMake package (find_package(regionfx)), pkg-config
files and man pages of the regionfx libraries gfx, bgi, regionstore and boxfx.
Classic BGI programs in C or C++ build against the headers graphics.h, conio.h
and dos.h (under /usr/include/regionfx/bgi) with pkg-config (regionfx-bgi) or
directly: gcc prog.c -I/usr/include/regionfx/bgi -lregionfx-bgi. Every classic
call has its own man page (man initgraph).")
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS
    "${deb_libs} (= ${PROJECT_VERSION}), libpng-dev, libsdl2-dev, libgif-dev")

set(CPACK_DEBIAN_PROGRAMS_PACKAGE_NAME ${deb_programs})
set(CPACK_DEBIAN_PROGRAMS_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PROGRAMS_DESCRIPTION
    "regionfx demonstration programs fxshow and winstack
fxshow shows the region store's eight transitions, each after an exploding
box; winstack uses the store as a window stack. Both run in a window or
headless and can write screenshots and GIF recordings.")
set(CPACK_DEBIAN_PROGRAMS_PACKAGE_DEPENDS "${deb_libs} (= ${PROJECT_VERSION})")

if(REGIONFX_STATIC_BUILD_DIR)
  set(CPACK_INSTALL_CMAKE_PROJECTS
      "${PROJECT_BINARY_DIR};regionfx;ALL;/"
      "${REGIONFX_STATIC_BUILD_DIR};regionfx;ALL;/")
endif()
# CPack would put the project's one summary before every package's own
# synopsis; at packaging time there is none.
file(WRITE ${PROJECT_BINARY_DIR}/debian/cpack_options.cmake
     "set(CPACK_PACKAGE_DESCRIPTION_SUMMARY \"\")\n")
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/debian/cpack_options.cmake)
include(CPack)
