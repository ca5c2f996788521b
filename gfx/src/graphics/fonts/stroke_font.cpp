// Placeholder until the stroked fonts are built: no font is known and no .CHR
// file is accepted.
#include "graphics/fonts/stroke_font.h"

namespace gfx::detail {

class StrokeFont {};

const StrokeFont* BuiltinStrokeFont(int /*font*/) { return nullptr; }

StrokeScale ScaleForCharSize(int /*charsize*/) { return {}; }

int32_t StrokeTextWidth(const StrokeFont& /*font*/, std::string_view /*text*/,
                        const StrokeScale& /*scale*/) {
  return 0;
}

int32_t StrokeTextHeight(const StrokeFont& /*font*/, const StrokeScale& /*scale*/) { return 0; }

void StrokeText(const StrokeFont& /*font*/, std::string_view /*text*/, const StrokeScale& /*scale*/,
                const std::function<void(const Stroke&)>& /*emit*/) {}

void StrokeFontDeleter::operator()(const StrokeFont* font) const { delete font; }

OwnedStrokeFont ParseChrFont(std::span<const uint8_t> /*bytes*/, ChrError& error) {
  error = ChrError::kNotAFont;
  return nullptr;
}

}  // namespace gfx::detail
