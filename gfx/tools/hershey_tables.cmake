# Build step, run as `cmake -P` on the build host (so also when the library is
# cross-compiled): turns Hershey font sets (.jhf files) into the C++ tables of
# the built-in stroked fonts.
#
#   cmake -DFONT_DIR=DIR -DSETS=a,b,... -DOUTPUT=FILE.cpp -P hershey_tables.cmake
#
# SETS names one .jhf file of FONT_DIR per stroked font number, 1 first. Each
# file holds the 96 characters 32..127, one record each: a 5-character number,
# a 3-character count of coordinate pairs, then the pairs, each coordinate a
# character whose code less 'R' (82) is the value; the first pair is the left
# and right edge, " R" lifts the pen. A record may run over several lines.
#
# The output keeps, per set and character: left, right, point count, then the
# points as x, y, with x = -128 lifting the pen (see hershey_sets.h).
cmake_minimum_required(VERSION 3.25)

foreach(var FONT_DIR SETS OUTPUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "hershey_tables.cmake: ${var} not given")
  endif()
endforeach()

string(REPLACE "," ";" SETS "${SETS}")
set(kCharacters 96)
set(body "")
set(index 0)
foreach(set_name IN LISTS SETS)
  set(file "${FONT_DIR}/${set_name}.jhf")
  if(NOT EXISTS "${file}")
    message(FATAL_ERROR "Hershey set ${file} not found: install Debian's hershey-fonts-data")
  endif()
  # Read as hex digits, two a byte: the data holds ';' and brackets, which
  # CMake's lists would take apart. Every byte but the line ends is printable
  # (0x20..0x7E), so "0a" can only be a line end.
  file(READ "${file}" hex HEX)
  string(REPLACE "0d" "" hex "${hex}")
  string(REPLACE "0a" ";" lines "${hex}")

  # Join continuation lines into whole records of hex digits.
  set(records "")
  set(pending "")
  set(pending_length 0)
  foreach(line IN LISTS lines)
    if(pending STREQUAL "")
      string(LENGTH "${line}" length)
      if(length LESS 20)
        continue()
      endif()
      set(count 0)
      foreach(at 10 12 14)
        string(SUBSTRING "${line}" ${at} 2 digit)
        if(digit MATCHES "^3[0-9]$")
          string(SUBSTRING "${digit}" 1 1 digit)
          math(EXPR count "${count} * 10 + ${digit}")
        elseif(NOT digit STREQUAL "20")
          message(FATAL_ERROR "${file}: a record without a point count")
        endif()
      endforeach()
      string(SUBSTRING "${line}" 16 -1 pending)
      math(EXPR pending_length "4 * ${count}")
    else()
      string(APPEND pending "${line}")
    endif()
    string(LENGTH "${pending}" have)
    if(have GREATER_EQUAL pending_length)
      string(SUBSTRING "${pending}" 0 ${pending_length} record)
      list(APPEND records "${record}")
      set(pending "")
    endif()
  endforeach()
  list(LENGTH records found)
  if(NOT found EQUAL kCharacters)
    message(FATAL_ERROR "${file}: ${found} characters, ${kCharacters} expected")
  endif()

  set(values "")
  foreach(hex IN LISTS records)
    string(LENGTH "${hex}" digits)
    math(EXPR pairs "${digits} / 4")
    math(EXPR points "${pairs} - 1")
    set(glyph "")
    math(EXPR last "${pairs} - 1")
    foreach(p RANGE 0 ${last})
      math(EXPR at "${p} * 4")
      string(SUBSTRING "${hex}" ${at} 2 hx)
      math(EXPR at "${at} + 2")
      string(SUBSTRING "${hex}" ${at} 2 hy)
      if(hx STREQUAL "20" AND hy STREQUAL "52")
        string(APPEND glyph "-128,0,")
      else()
        math(EXPR x "0x${hx} - 82")
        math(EXPR y "0x${hy} - 82")
        string(APPEND glyph "${x},${y},")
      endif()
      if(p EQUAL 0)
        string(APPEND glyph "${points},")
      endif()
    endforeach()
    string(APPEND values "    ${glyph}\n")
  endforeach()

  string(APPEND body "// ${set_name}.jhf\nconstexpr int8_t kSet${index}[] = {\n${values}};\n\n")
  math(EXPR index "${index} + 1")
endforeach()

set(sets "")
set(i 0)
foreach(set_name IN LISTS SETS)
  string(APPEND sets "    {\"${set_name}\", kSet${i}},\n")
  math(EXPR i "${i} + 1")
endforeach()

file(WRITE "${OUTPUT}.tmp"
"// Made at build time by gfx/tools/hershey_tables.cmake from the Hershey font
// data of hershey-fonts-data; its acknowledgement is in docs/THIRD-PARTY.md.
#include \"graphics/fonts/hershey_sets.h\"

namespace gfx::detail {
namespace {

${body}}  // namespace

extern const HersheySet kHersheySets[kHersheySetCount] = {
${sets}};

}  // namespace gfx::detail
")
# Only a changed table rebuilds the library.
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
