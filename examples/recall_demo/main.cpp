// Draws a picture, saves a region of it, paints over it and brings it back with a
// transition. Run it with --video=headless (or in a window, the default); its one
// argument of its own picks the transition (0..7, default 5: expanding from the middle).
#include <gfx/console.h>
#include <gfx/graph.h>
#include <gfx/program.h>
#include <regionstore/store.h>

#include <cstdio>
#include <span>
#include <string_view>

namespace {

void Demo(std::span<const std::string_view> args) {
  uint16_t order = regionstore::ExpandVertical;
  if (!args.empty()) {
    if (args.size() > 1 || args[0].size() != 1 || args[0][0] < '0' || args[0][0] > '7') {
      std::fputs("recall_demo: the transition is one number 0..7\n", stderr);
      gfx::Halt(2);
    }
    order = static_cast<uint16_t>(args[0][0] - '0');
  }
  regionstore::InitStore();
  int16_t driver = gfx::kDetect;
  int16_t mode = 0;
  gfx::InitGraph(driver, mode, "");

  gfx::SetFillStyle(gfx::kXHatchFill, 11);
  gfx::Bar(0, 0, gfx::GetMaxX(), gfx::GetMaxY());
  gfx::SetColor(14);
  gfx::OutTextXY(200, 236, "Saved, painted over, brought back");

  // Too large for the 5000-byte buffer: written to QAV00001.IMG in strips, run-length
  // coded, and read back with the chosen transition.
  if (!regionstore::StoreRegion(1, 0, 100, 100, 539, 379, order | regionstore::kModeCoded))
    gfx::Halt(1);

  gfx::SetFillStyle(gfx::kSolidFill, 4);
  gfx::Bar(100, 100, 539, 379);
  gfx::Delay(500);

  if (!regionstore::RecallRegion(1, 0, true)) gfx::Halt(1);  // and erase the file
  gfx::Delay(1000);
  gfx::CloseGraph();
}

}  // namespace

int main(int argc, char** argv) {
  return gfx::RunProgram(
      argc, argv, {"recall_demo", "Saves a region and brings it back.", "1.0", "[TRANSITION]"},
      Demo);
}
