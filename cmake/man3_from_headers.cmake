# Writes a man(3) page from public headers and their own /// comments, so that
# the pages never say other than the headers:
#   cmake -DPAGE=name -DVERSION=x.y.z -DHEADERS=a.h|b.h -DOUT=name.3 [-DSUMMARY=text]
#         -P man3_from_headers.cmake
# Each header's @file comment becomes its description (the first one's first
# line the page's summary, unless SUMMARY gives one); every declaration marked
# REGIONFX_API, every constant and every enum or struct is listed with the
# comment before (or beside) it.

# CMake lists break on ';' and brackets; they travel as placeholders.
function(man_escape var text)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  string(REGEX REPLACE "^([.'])" "\\\\&\\1" text "${text}")
  set(${var} "${text}" PARENT_SCOPE)
endfunction()
function(restore var text)
  string(REPLACE "<SEMI>" ";" text "${text}")
  string(REPLACE "<LB>" "[" text "${text}")
  string(REPLACE "<RB>" "]" text "${text}")
  set(${var} "${text}" PARENT_SCOPE)
endfunction()

string(REPLACE "|" ";" HEADERS "${HEADERS}")
string(TOUPPER "${PAGE}" title)
set(synopsis "")
set(description "")
set(entries "")
set(summary "")

foreach(header IN LISTS HEADERS)
  file(READ "${header}" content)
  string(REPLACE ";" "<SEMI>" content "${content}")
  string(REPLACE "[" "<LB>" content "${content}")
  string(REPLACE "]" "<RB>" content "${content}")
  string(REPLACE "\n" ";" lines "${content}")
  string(REGEX REPLACE ".*/include/" "" include_name "${header}")
  string(APPEND synopsis ".B #include <${include_name}>\n")
  string(APPEND description ".SS <${include_name}>\n")
  string(APPEND entries ".SS <${include_name}>\n")

  set(in_file_doc FALSE)
  set(doc "")
  set(decl "")
  set(block "")
  set(in_block FALSE)
  foreach(line IN LISTS lines)
    if(in_block)
      string(APPEND block "${line}\n")
      if(line MATCHES "^}")
        string(APPEND entries ".PP\n${doc_text}\n.PP\n.nf\n")
        string(REGEX REPLACE "\n$" "" block "${block}")
        string(REPLACE "\n" ";" block_lines "${block}")
        foreach(b IN LISTS block_lines)
          restore(b "${b}")
          man_escape(b "${b}")
          string(APPEND entries "${b}\n")
        endforeach()
        string(APPEND entries ".fi\n")
        set(in_block FALSE)
        set(block "")
        set(doc "")
      endif()
      continue()
    endif()
    if(line MATCHES "^/// @file")
      set(in_file_doc TRUE)
      continue()
    endif()
    if(line MATCHES "^/// ?(.*)$")
      set(text "${CMAKE_MATCH_1}")
      if(in_file_doc)
        if(summary STREQUAL "")
          set(summary "${text}")
        endif()
        restore(text "${text}")
        man_escape(text "${text}")
        if(text STREQUAL "")
          string(APPEND description ".PP\n")
        else()
          string(APPEND description "${text}\n")
        endif()
      else()
        string(APPEND doc "${text} ")
      endif()
      continue()
    endif()
    set(in_file_doc FALSE)
    if(decl STREQUAL "" AND (line MATCHES "REGIONFX_API" OR line MATCHES "^inline constexpr"))
      set(decl "${line}")
    elseif(NOT decl STREQUAL "")
      string(STRIP "${line}" more)
      string(APPEND decl " ${more}")
    elseif(line MATCHES "^(enum|struct) ")
      restore(doc_text "${doc}")
      man_escape(doc_text "${doc_text}")
      set(block "${line}\n")
      set(in_block TRUE)
      if(line MATCHES "}<SEMI>")
        # one-line enum
        restore(block "${block}")
        string(REGEX REPLACE "\n$" "" block "${block}")
        man_escape(block "${block}")
        string(APPEND entries ".PP\n${doc_text}\n.PP\n.nf\n${block}\n.fi\n")
        set(in_block FALSE)
        set(doc "")
      endif()
      continue()
    else()
      set(doc "")
      continue()
    endif()
    if(decl MATCHES "<SEMI>")
      if(decl MATCHES "///< ?(.*)$")
        string(APPEND doc "${CMAKE_MATCH_1}")
        string(REGEX REPLACE " *///<.*$" "" decl "${decl}")
      endif()
      string(REPLACE "REGIONFX_API " "" decl "${decl}")
      string(REGEX REPLACE "  +" " " decl "${decl}")
      restore(decl "${decl}")
      restore(doc "${doc}")
      man_escape(decl "${decl}")
      man_escape(doc "${doc}")
      string(APPEND entries ".TP\n.B ${decl}\n${doc}\n")
      set(decl "")
      set(doc "")
    endif()
  endforeach()
endforeach()

if(DEFINED SUMMARY)
  set(summary "${SUMMARY}")
endif()
restore(summary "${summary}")
man_escape(summary "${summary}")
file(WRITE "${OUT}" ".TH ${title} 3 \"\" \"regionfx ${VERSION}\" \"regionfx\"
.SH NAME
${PAGE} \\- ${summary}
.SH SYNOPSIS
.nf
${synopsis}.fi
.PP
Link with \\fBregionfx::\\fP targets of \\fBfind_package(regionfx)\\fP, or with
\\fBpkg\\-config \\-\\-cflags \\-\\-libs regionfx\\-gfx\\fP (and \\fBregionfx\\-regionstore\\fP,
\\fBregionfx\\-boxfx\\fP).
.SH DESCRIPTION
${description}.SH API
${entries}.SH LICENCE
MIT; see /usr/share/doc/regionfx/LICENSE (or share/doc/regionfx/ under the
installation prefix).
.SH SEE ALSO
.BR regionfx\\-graphics (3),
.BR regionfx\\-console (3),
.BR regionfx\\-store (3),
.BR regionfx\\-box (3),
.BR fxshow (1),
.BR winstack (1)
")
