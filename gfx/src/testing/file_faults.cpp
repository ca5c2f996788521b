/*
 * Forwards the tests' calls for injecting faults and counting file operations to gfx::detail,
 * keeping no state of its own.
 */
#include "services/file_faults.h"

#include "console/attention.h"
#include "gfx/testing.h"

namespace gfx::testing {

void InjectFileFault(const FileFault& fault) { detail::ArmFileFault(fault); }

void ClearFileFaults() { detail::DisarmFileFaults(); }

uint32_t FileOperationCount() { return detail::FileOperations(); }

int OpenFileCount() { return detail::OpenFiles(); }

}  // namespace gfx::testing
