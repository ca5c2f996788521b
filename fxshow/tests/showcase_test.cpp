// The showcase's images and what a reveal leaves on the screen, in-process.
#include "showcase.h"

#include <gtest/gtest.h>

#include "gfx/graph.h"
#include "gfx/testing.h"
#include "program_run.h"
#include "regionstore/store.h"

namespace {
namespace gt = gfx::testing;

class ShowcaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gt::ReleaseHeap();
    gt::StartGraphics({.transfer_speed = 0});
    regionstore::InitStore();
    regionstore::SwapDir = dir_.path() + "/";
    fxshow::DemoRect = {20, 20, 620, 180};
  }
  void TearDown() override {
    regionstore::SwapDir.clear();
    gt::ReleaseHeap();
  }

  // The picture of image i as it was saved.
  static std::vector<uint8_t> SavedPicture(int16_t i) {
    gt::StartGraphics();
    gfx::SetFillStyle(gfx::kSolidFill, 0);
    gfx::Bar(20, 20, 620, 180);
    gfx::SetColor(15);
    fxshow::FillWithText(fxshow::EffectNames[static_cast<size_t>(i)]);
    return {gt::Screen().begin(), gt::Screen().end()};
  }

  regionfx_test::TempDir dir_;
};

TEST_F(ShowcaseTest, EachRevealShowsItsImageInsideABlueBorder) {
  fxshow::PrepareImages();
  for (int16_t i = 0; i < fxshow::kEffectCount; ++i) {
    gt::StartGraphics({.transfer_speed = 0});  // the store keeps its slot across this
    gt::CallTrace trace;
    fxshow::RevealEffect(i, static_cast<int16_t>(i % 9));
    std::vector<uint8_t> shown(gt::Screen().begin(), gt::Screen().end());
    std::vector<uint8_t> saved = SavedPicture(i);
    for (int y = 0; y < 480; ++y) {
      for (int x = 0; x < 640; ++x) {
        size_t p = static_cast<size_t>(y) * 640 + x;
        bool inside = x >= 20 && x <= 620 && y >= 20 && y <= 180;
        bool border = !inside && x >= 10 && x <= 630 && y >= 10 && y <= 190;
        const uint8_t want = inside ? saved[p] : border ? 1 : 0;
        ASSERT_EQ(shown[p], want) << "image " << i << " at " << x << "," << y;
      }
    }
    // Large images come back strip by strip.
    EXPECT_GT(trace.Only({"PutImage"}).size(), 10u) << "image " << i;
  }
}

}  // namespace
