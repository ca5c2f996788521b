// RunProgram as programs linked against a 1.0 shared library call it: their
// ProgramInfo held the name and the summary only, so nothing past those two is
// read. No header declares it; sources reach v1_1's.
#include <span>
#include <string_view>

#include "gfx/program.h"

namespace gfx {

REGIONFX_API int RunProgram(int argc, char** argv, const ProgramInfo& info, void (*body)());

int RunProgram(int argc, char** argv, const ProgramInfo& info, void (*body)()) {
  const ProgramInfo known{info.name, info.summary};
  return v1_1::RunProgram(argc, argv, known, body);
}

}  // namespace gfx
