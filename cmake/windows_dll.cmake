# The classic C interface as a Windows DLL, regionfx-bgi.dll with its import
# library libregionfx-bgi.dll.a: the bgi library and the platform under it in
# one file that exports the C names of graphics.h, conio.h and dos.h and
# nothing else, so that any MinGW-w64 GCC links it whatever its C++ runtime.
# The C++ runtime and winpthread are linked into it.
set(bgi_def ${PROJECT_BINARY_DIR}/regionfx-bgi.def)
file(GLOB bgi_headers ${PROJECT_SOURCE_DIR}/gfx/include/bgi/*.h)
set(def_text "LIBRARY regionfx-bgi.dll\nEXPORTS\n")
foreach(header IN LISTS bgi_headers)
  file(STRINGS ${header} declarations REGEX "^REGIONFX_API .*\\(")
  foreach(declaration IN LISTS declarations)
    string(REGEX MATCH "[A-Za-z_][A-Za-z_0-9]*\\(" name "${declaration}")
    string(REPLACE "(" "" name "${name}")
    string(APPEND def_text "  ${name}\n")
  endforeach()
endforeach()
file(CONFIGURE OUTPUT ${bgi_def} CONTENT "${def_text}")

add_library(bgi_dll SHARED ${bgi_def})
set_target_properties(bgi_dll PROPERTIES OUTPUT_NAME regionfx-bgi PREFIX "" IMPORT_PREFIX lib
                                         IMPORT_SUFFIX .dll.a LINKER_LANGUAGE CXX)
target_link_libraries(bgi_dll PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,bgi>" gfx)
target_link_options(bgi_dll PRIVATE -static -static-libgcc -static-libstdc++)
