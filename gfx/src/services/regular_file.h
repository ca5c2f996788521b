// Opening a file by name only when it is a regular file.
//
// The one rule the file object, the font loader and the image readers share, so
// that no name a hostile directory controls can make a program wait (a FIFO, a
// terminal), act (a device), read or write elsewhere (a symbolic link) or read a
// directory as if it were data:
//
//   - the name is looked at (lstat) before it is opened, since opening a device
//     can already act, and the opened descriptor is looked at again (fstat), which
//     closes the gap to a name replaced in between;
//   - only a regular file is taken; a symbolic link is never followed, not even
//     one to a regular file (O_NOFOLLOW); a directory, FIFO, character or block
//     device or socket is refused;
//   - the open never blocks (O_NONBLOCK, cleared again on the regular file it
//     gave), never takes a controlling terminal and is closed across exec;
//   - an interrupted call is retried until a break is pending, so the break key
//     always ends a program.
//
// Nothing is created, emptied or changed at a refused name. No status of the
// file object (IOResult) is set: callers turn the refusal into their own result.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace gfx::detail {

// Why a name was refused; kNone when it was not.
enum class FileRefusal : uint8_t {
  kNone,
  kMissing,     // nothing at the name (ENOENT; a missing directory on the way too)
  kNotRegular,  // a symbolic link, directory, FIFO, device or socket; when creating,
                // also a regular file with other hard links (its other names lie elsewhere)
  kSystem,      // the system refused: permissions, too many open files, a bad name...
  kTooLarge,    // ReadRegularFile only: longer than its limit
};

// How OpenRegularFile opens.
struct RegularFileMode {
  int access = 0;       // O_RDONLY, O_WRONLY or O_RDWR
  bool create = false;  // create when missing; empty an existing file, only once it passed
};

// What an open gave: a descriptor the caller owns and must close, or -1 with the
// refusal and the errno behind it (0 for kNotRegular and kTooLarge).
struct RegularFileOpen {
  int fd = -1;
  FileRefusal refusal = FileRefusal::kNone;
  int error = 0;
};

// Opens path as above, for reading unless mode says otherwise. A path holding a
// NUL byte is refused (kSystem, EINVAL) rather than cut to another name.
RegularFileOpen OpenRegularFile(const std::string& path, RegularFileMode mode = {});

// What ReadRegularFile did: refusal kNone when bytes hold the whole file.
struct RegularFileRead {
  FileRefusal refusal = FileRefusal::kNone;
  int error = 0;
};

// Reads the whole regular file at path into bytes (replacing what they held),
// opened by the rule above. A file longer than max_bytes is refused (kTooLarge)
// once a read passes the limit (at most 4 KB beyond it are read); a failing read
// is kSystem. bytes are left empty on every refusal.
RegularFileRead ReadRegularFile(const std::string& path, std::size_t max_bytes,
                                std::vector<uint8_t>& bytes);

}  // namespace gfx::detail
