// The system's side of the file object: opening regular files only, moving
// bytes, closing and erasing. One backend per system (posix/, win32/); the
// file object above keeps the status, the faults and the table of open files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "gfx/file.h"

namespace gfx::detail {

// A descriptor (>= 0), or -1 with the I/O status in status, by the one rule
// of services/regular_file.h: only a regular file opens (of one name, when
// created); create empties it only once that is known, and a failed create has
// created or emptied nothing.
int OpenForFileObject(const std::string& name, bool create, FileAccess access, uint16_t& status);
// Bytes moved (> 0); 0 at the end of a file or on a failure, which sets status.
// An interrupted call is retried unless a break is pending.
std::size_t WriteSome(int fd, const void* data, std::size_t n, uint16_t& status);
std::size_t ReadSome(int fd, void* data, std::size_t n, uint16_t& status);
// Releases the descriptor even when it fails; 0 or the status of the failure.
uint16_t CloseFile(int fd);
// Removes a file of that name, never a directory; 0 or the status.
uint16_t EraseFile(const std::string& name);

}  // namespace gfx::detail
