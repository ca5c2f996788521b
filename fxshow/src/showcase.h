// The effects showcase: the eight transition names saved as images and shown in
// turn, each after an exploding box around the demonstration rectangle.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace fxshow {

inline constexpr uint16_t BoxDelay = 50;
inline constexpr uint8_t BoxSteps = 5;
inline constexpr uint8_t BoxBaseMode = 0x80;  // four nested outlines, no tone
inline constexpr uint8_t BoxFillColor = 1;
inline constexpr uint8_t BoxFillPattern = 1;
inline constexpr uint8_t BoxFrameColor = 14;

inline constexpr int16_t kSlot = 1;
inline constexpr int16_t kEffectCount = 8;
inline constexpr int16_t kBoxKindCount = 9;

struct Rect {
  int16_t X1, Y1, X2, Y2;
};

// Set once after graphics start-up.
extern Rect DemoRect;

inline constexpr std::array<std::string_view, kEffectCount> EffectNames = {
    "Pull Down (Vertical)",   "Pull Up (Vertical)", "Pull Right (Horizontal)",
    "Pull Left (Horizontal)", "Merge Vertical",     "Expand Vertical",
    "Merge Horizontal",       "Expand Horizontal",
};
inline constexpr std::string_view Headline = "The following special effects are available:";

// Fills DemoRect with copies of text, one empty cell apart, in the drawing colour.
void FillWithText(std::string_view text);

// The headline and the eight images, saved in slot 1 with run-length coding and
// their own transition; ShowError(1) when a save fails. Ends on a black screen.
void PrepareImages();

// The exploding box of kind box_kind around DemoRect, then image effect brought
// back with its transition; ShowError(2) when the recall fails.
void RevealEffect(int16_t effect, int16_t box_kind);

// The whole program after start-up, until a key below 32.
void Run();

}  // namespace fxshow
