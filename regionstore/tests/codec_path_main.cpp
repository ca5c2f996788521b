// The store's tests, on the codec path the command line names: with
// --codec=portable every pass runs in plain C++, otherwise on the fastest path
// the CPU has. CTest runs each test both ways.
#include <gtest/gtest.h>

#include <string_view>

#include "codec.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--codec=portable") regionstore::UsePortableCodec(true);
  }
  return RUN_ALL_TESTS();
}
