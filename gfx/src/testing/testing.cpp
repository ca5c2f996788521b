/*
 * Connects the test seams to the platform's internals in gfx::detail, holding no state itself.
 */
#include "gfx/testing.h"

#include "console/clock.h"
#include "console/keyboard.h"
#include "console/speaker.h"
#include "display/display.h"
#include "gfx/graph.h"
#include "graphics/framebuffer.h"
#include "graphics/graph_state.h"
#include "program/platform_reset.h"
#include "program/start.h"
#include "services/heap.h"

namespace gfx::testing {

void ResetPlatform(const PlatformSettings& settings) {
  detail::MarkPlatformStarted();
  detail::ResetDisplays();
  detail::ResetServices(settings.transfer_speed, settings.heap_budget);
}

void StartGraphics(const PlatformSettings& settings) {
  ResetPlatform(settings);
  int16_t driver = 0;
  int16_t mode = 0;
  InitGraph(driver, mode, "");
}

std::span<const uint8_t> Screen() {
  const detail::FrameView shown = detail::ShownFrame();
  // The span points at the pixels without copying them, so a test that compares before and after
  // must take its own copy.
  return {shown.pixels, shown.Bytes()};
}

uint64_t VirtualMicros() { return detail::ClockNow(); }

void TypeKeys(std::string_view codes) {
  // The cast keeps codes above 127 positive where char is signed: '\xE0' arrives as 224, not as a
  // negative number.
  for (char c : codes) detail::PushKey(static_cast<uint8_t>(c));
}

void PressBreak() { detail::NoteBreak(); }

uint16_t SpeakerHz() { return detail::SpeakerFrequency(); }

uint32_t HeapInUse() { return detail::HeapInUse(); }

void ReleaseHeap() { detail::ReleaseAllBlocks(); }

}  // namespace gfx::testing
