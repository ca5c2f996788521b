// The fault seam of the file object: which operation fails or comes up short.
// The file object counts and consults it; the testing library arms it.
#pragma once

#include <cstdint>

#include "gfx/testing.h"

namespace gfx::detail {

void ArmFileFault(const testing::FileFault& fault);
// Disarms every fault and restarts the count of operations.
void DisarmFileFaults();
uint32_t FileOperations();

}  // namespace gfx::detail
