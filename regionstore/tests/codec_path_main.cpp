// The store's tests, on the codec path the command line names:
// --codec=portable (plain C++), --codec=sse2, --codec=bmi, --codec=avx2, --codec=avx512 (each
// the best below it where the CPU lacks it), or by default the fastest the CPU
// has. CTest runs each test on every path.
#include <gtest/gtest.h>

#include <string_view>

#include "codec.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg(argv[i]);
    if (arg == "--codec=portable") regionstore::UseCodecPath(regionstore::CodecPath::kPortable);
    if (arg == "--codec=sse2") regionstore::UseCodecPath(regionstore::CodecPath::kSse2);
    if (arg == "--codec=bmi") regionstore::UseCodecPath(regionstore::CodecPath::kBmi);
    if (arg == "--codec=avx2") regionstore::UseCodecPath(regionstore::CodecPath::kAvx2);
    if (arg == "--codec=avx512") regionstore::UseCodecPath(regionstore::CodecPath::kAvx512);
  }
  return RUN_ALL_TESTS();
}
