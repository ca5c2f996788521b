/*
 * Checks that PackHeader and UnpackHeader share one layout, ten 16-bit words with the low byte
 * first, and that unpacking a packed header restores it even at the limits of the field types.
 */
#include "image_header.h"

#include <gtest/gtest.h>

namespace regionstore {
namespace {

TEST(ImageHeaderRecord, FieldsAreLittleEndianWordsInOrder) {
  ImageHeader h;
  h.Id = 7;
  h.BufSize = 5000;
  h.X1 = 10;
  h.Y1 = 20;
  // -2 is 0xFFFE in two's complement, hence the bytes FE FF.
  h.X2 = -2;
  h.Y2 = 0x1234;
  h.Mode = 0x97;
  h.StripStep = 8;
  h.StripCount = 20;
  h.ImageBytes = 0xFFFF;
  const HeaderBytes expected{0x07, 0x00, 0x88, 0x13, 0x0A, 0x00, 0x14, 0x00, 0xFE, 0xFF,
                             0x34, 0x12, 0x97, 0x00, 0x08, 0x00, 0x14, 0x00, 0xFF, 0xFF};
  EXPECT_EQ(PackHeader(h), expected);
  EXPECT_EQ(UnpackHeader(expected), h);
}

TEST(ImageHeaderRecord, ExtremeValuesSurviveRoundTrip) {
  ImageHeader h{65535, 65535, -32768, 32767, -1, 0, 0xFFFF, 0, 65535, 1};
  EXPECT_EQ(UnpackHeader(PackHeader(h)), h);
}

}  // namespace
}  // namespace regionstore
