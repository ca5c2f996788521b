// Draws a picture, saves a region of it, paints over it and brings it back with a
// transition. Run it with --video=headless (or in a window, the default).
#include <gfx/console.h>
#include <gfx/graph.h>
#include <gfx/program.h>
#include <regionstore/store.h>

namespace {

void Demo() {
  regionstore::InitStore();
  int16_t driver = gfx::kDetect;
  int16_t mode = 0;
  gfx::InitGraph(driver, mode, "");

  gfx::SetFillStyle(gfx::kXHatchFill, 11);
  gfx::Bar(0, 0, gfx::GetMaxX(), gfx::GetMaxY());
  gfx::SetColor(14);
  gfx::OutTextXY(200, 236, "Saved, painted over, brought back");

  // Too large for the 5000-byte buffer: written to QAV00001.IMG in strips, run-length
  // coded, and read back with the expanding transition.
  const uint16_t how = regionstore::ExpandVertical | regionstore::kModeCoded;
  if (!regionstore::StoreRegion(1, 0, 100, 100, 539, 379, how)) gfx::Halt(1);

  gfx::SetFillStyle(gfx::kSolidFill, 4);
  gfx::Bar(100, 100, 539, 379);
  gfx::Delay(500);

  if (!regionstore::RecallRegion(1, 0, true)) gfx::Halt(1);  // and erase the file
  gfx::Delay(1000);
  gfx::CloseGraph();
}

}  // namespace

int main(int argc, char** argv) {
  return gfx::RunProgram(argc, argv, {"recall_demo", "Saves a region and brings it back."}, Demo);
}
