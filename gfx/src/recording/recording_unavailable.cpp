// Built without giflib: --record reports that recordings are not available.
#include <cstdio>

#include "recording/recording.h"

namespace gfx::detail {

bool StartRecording(const std::string& /*path*/) {
  std::fputs("recordings are not available in this build\n", stderr);
  return false;
}
void RecordClock(uint64_t /*before*/, uint64_t /*after*/) {}
void FinishRecording() {}
bool Recording() { return false; }
void RecordOpaqueFrames(bool /*opaque*/) {}

}  // namespace gfx::detail
