/*
 * Turns 16-bit numbers into decimal text and uses that to show the caller's code beside the
 * store's own before the program halts.
 */
#include "winstack/error_line.h"

#include "gfx/graph.h"
#include "gfx/program.h"
#include "regionstore/store.h"

namespace winstack {

std::string NumStr(int16_t n) { return std::to_string(n); }

void ShowError(int16_t code) {
  gfx::SetFillStyle(gfx::kSolidFill, 0);
  gfx::Bar(0, 0, 100, 10);
  gfx::SetColor(2);
  gfx::MoveTo(0, 0);
  gfx::OutText("OOPS!:" + NumStr(code) + ":" + NumStr(regionstore::StoreError));
  gfx::Halt(0);
}

}  // namespace winstack
