// A swap file whose chunk holds an image block of another shape than the chunk's
// rectangle would draw outside the saved rectangle: the recall refuses it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gfx/testing.h"
#include "image_header.h"
#include "regionstore/store.h"
#include "sweep_run.h"

namespace regionfx_sweep {
namespace {

TEST(DamagedBlockTest, BlockWiderThanItsChunkIsRefused) {
  std::string dir = (std::filesystem::temp_directory_path() / "regionfx-block-XXXXXX").string();
  ASSERT_NE(mkdtemp(dir.data()), nullptr);
  gfx::testing::StartGraphics({.transfer_speed = 0});
  regionstore::InitStore();
  regionstore::SwapDir = dir + "/";

  // A 16 x 8 image stored as one plain chunk of 70 bytes, whose block header
  // says 64 x 1 (38 bytes, so it fits) with every pixel in colour 1.
  regionstore::ImageHeader h{.Id = 3,
                             .BufSize = 5000,
                             .X1 = 0,
                             .Y1 = 0,
                             .X2 = 15,
                             .Y2 = 7,
                             .Mode = 0,
                             .StripStep = 7,
                             .StripCount = 1,
                             .ImageBytes = 70};
  const regionstore::HeaderBytes head = regionstore::PackHeader(h);
  std::vector<uint8_t> chunk(70, 0);
  chunk[0] = 63;
  for (int i = 6; i < 14; ++i) chunk[static_cast<std::size_t>(i)] = 0xFF;
  {
    std::ofstream out(dir + "/QAV00003.IMG", std::ios::binary);
    out.write(reinterpret_cast<const char*>(head.data()), head.size());
    out.write(reinterpret_cast<const char*>(chunk.data()), static_cast<long>(chunk.size()));
  }

  const bool ok = regionstore::RecallRegion(3, 1, false);
  const Picture right_of_image = Capture({16, 0, 639, 0});
  EXPECT_FALSE(ok);
  EXPECT_EQ(regionstore::StoreError, regionstore::kSwapFileError);
  EXPECT_EQ(std::count(right_of_image.pixels.begin(), right_of_image.pixels.end(), 0), 624)
      << "drawn outside the image";

  ReleaseStore();
  regionstore::SwapDir.clear();
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace regionfx_sweep
