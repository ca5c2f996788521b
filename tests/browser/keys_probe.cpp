// For the browser tests: prints the code of every key it reads until Esc, and
// sounds 440 Hz, then 880 Hz, for each "s".
#include <gfx/console.h>
#include <gfx/graph.h>
#include <gfx/program.h>

#include <cstdio>

namespace {
void Body() {
  int16_t driver = gfx::kDetect;
  int16_t mode = 0;
  gfx::InitGraph(driver, mode, "");
  for (;;) {
    const uint8_t key = gfx::ReadKey();
    std::printf("%u\n", key);
    std::fflush(stdout);
    if (key == 27) break;
    if (key == 's') {
      gfx::Sound(440);
      gfx::Delay(100);
      gfx::Sound(880);
      gfx::Delay(100);
      gfx::NoSound();
    }
  }
  gfx::CloseGraph();
}
}  // namespace

int main(int argc, char** argv) {
  return gfx::RunProgram(argc, argv, {"keys_probe", "Prints the codes of the keys it reads."},
                         Body);
}
