// The directory locks that LockDirectory (gfx/file.h) holds for the process.
#pragma once

namespace gfx::detail {

// Gives every lock back, as the end of a program would.
void ReleaseDirectoryLocks();

}  // namespace gfx::detail
