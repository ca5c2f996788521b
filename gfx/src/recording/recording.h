// Animated GIF recording of the frame buffer on the virtual clock.
#pragma once

#include <cstdint>
#include <string>

namespace gfx::detail {

// Starts sampling the frame buffer into path at the recording's frame rate.
bool StartRecording(const std::string& path);
// Called whenever the virtual clock moves, with the time before and after.
void RecordClock(uint64_t before, uint64_t after);
// Writes the file; called on every end of the program.
void FinishRecording();
bool Recording();
// For tests: every frame coded as it is, with no pixel transparent (the
// reference a smaller coding must decode to). Takes effect at the next start.
void RecordOpaqueFrames(bool opaque);

}  // namespace gfx::detail
