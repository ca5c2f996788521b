// The speaker's current frequency, as the console set it.
#pragma once

#include <cstdint>

namespace gfx::detail {

uint16_t SpeakerFrequency();  // 0 when silent
void ResetSpeaker();

}  // namespace gfx::detail
