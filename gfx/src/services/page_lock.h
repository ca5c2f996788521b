// The directory locks of a program in a web page: the browser's Web Locks, so
// that a second tab of the program is refused the directory as a second process
// is refused it natively.
#pragma once

#include <string>

#include "gfx/file.h"

namespace gfx::detail {

// Asks the page for the lock named for the absolute directory, without waiting;
// it is held until the program ends. kUnavailable where the page has no locks.
LockResult LockDirectoryInPage(const std::string& absolute_dir);

// Gives the page's locks back.
void ReleasePageLocks();

}  // namespace gfx::detail
