// The fonts text can use: the built-in stroked fonts, and user fonts loaded from
// .CHR files (the current directory first, then the directory InitGraph named).
#include <string>
#include <vector>

#include "gfx/graph.h"
#include "gfx/text.h"
#include "graphics/fonts/glyph_runs.h"
#include "graphics/fonts/stroke_font.h"
#include "graphics/graph_state.h"
#include "graphics/text_state.h"
#include "services/regular_file.h"

namespace gfx {
namespace detail {
namespace {
constexpr int kFirstUserFont = 11;
constexpr int kMaxUserFonts = 10;              // 20 fonts in all, as the classic library
constexpr size_t kMaxFontFileBytes = 1 << 20;  // far above any real .CHR file

std::vector<OwnedStrokeFont> g_user_fonts;
std::string g_font_path;

}  // namespace

const StrokeFont* StrokeFontOf(int font) {
  if (font >= kFirstStrokeFont && font <= kLastStrokeFont) return BuiltinStrokeFont(font);
  const int i = font - kFirstUserFont;
  if (i >= 0 && i < static_cast<int>(g_user_fonts.size())) {
    return g_user_fonts[static_cast<size_t>(i)].get();
  }
  return nullptr;
}

bool FontNumberKnown(int font) {
  return (font >= 0 && font <= kLastStrokeFont) ||
         (font >= kFirstUserFont && font < kFirstUserFont + static_cast<int>(g_user_fonts.size()));
}

void SetFontPath(std::string_view path) { g_font_path = path; }

void ResetTextFonts() {
  // The kept glyphs name fonts by address: a freed font's may come back.
  ForgetGlyphRuns();
  g_user_fonts.clear();
  g_font_path.clear();
}
}  // namespace detail

namespace {
int16_t Refuse(int16_t code) {
  detail::Graph().result = code;
  return code;
}
}  // namespace

int16_t InstallUserFont(std::string_view file_name) {
  if (detail::g_user_fonts.size() >= static_cast<size_t>(detail::kMaxUserFonts)) {
    return Refuse(kGrError);
  }
  std::vector<std::string> places{std::string(file_name)};
  if (!detail::g_font_path.empty()) {
    std::string dir = detail::g_font_path;
    if (dir.back() != '/') dir += '/';
    places.push_back(dir + std::string(file_name));
  }
  // Only a regular file counts as a font here: a directory, device, FIFO or link
  // at a name is not one, and the next place is tried.
  std::vector<uint8_t> bytes;
  detail::FileRefusal read = detail::FileRefusal::kMissing;
  for (const std::string& place : places) {
    read = detail::ReadRegularFile(place, detail::kMaxFontFileBytes, bytes).refusal;
    if (read == detail::FileRefusal::kNone || read == detail::FileRefusal::kTooLarge) break;
  }
  if (read == detail::FileRefusal::kTooLarge) return Refuse(kGrInvalidFont);
  if (read != detail::FileRefusal::kNone) return Refuse(kGrFontNotFound);
  detail::ChrError error = detail::ChrError::kNone;
  detail::OwnedStrokeFont font = detail::ParseChrFont(bytes, error);
  if (font == nullptr) return Refuse(kGrInvalidFont);
  detail::g_user_fonts.push_back(std::move(font));
  return static_cast<int16_t>(detail::kFirstUserFont + detail::g_user_fonts.size() - 1);
}

int16_t RegisterBgiFont(int16_t font) {
  if (font >= detail::kFirstStrokeFont && font <= detail::kLastStrokeFont) return font;
  return Refuse(kGrInvalidFontNum);
}

}  // namespace gfx
