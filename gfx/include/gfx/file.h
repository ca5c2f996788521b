/// @file
/// Byte files with a pending I/O status.
///
/// No operation stops the program: a failure sets the pending status (IOResult)
/// and otherwise has no effect. The status keeps the latest failure until it is
/// fetched; later successful operations do not clear it.
#pragma once

#include <gfx/export.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace gfx {

/// I/O status codes.
enum IoStatus : uint16_t {
  kIoOk = 0,
  kIoFileNotFound = 2,
  kIoPathNotFound = 3,
  kIoTooManyFiles = 4,
  kIoAccessDenied = 5,
  kIoDiskRead = 100,
  kIoDiskWrite = 101,
  kIoNotAssigned = 102,
  kIoNotOpen = 103,
  kIoDiskFull = 152,
};

/// The longest whole file name that can be opened.
inline constexpr std::size_t kMaxFileName = 79;

/// A file object: a bound name and, while open, its descriptor.
struct File {
  std::string name;      ///< the bound name
  bool name_ok = false;  ///< false when unbound or the name was refused
  int fd = -1;           ///< -1 while not open
};

/// How Reset and Rewrite open a file.
enum class FileAccess : uint8_t {
  kReadWrite,  ///< reading and writing
  kRead,       ///< reading only (Rewrite, which must write, opens for both)
  kWrite,      ///< writing only
};

/// Binds a name to a closed file. A name longer than 79 characters is refused:
/// the next open fails with kIoPathNotFound.
REGIONFX_API void Assign(File& file, std::string_view name);
/// Creates the file, or empties an existing one, open for reading and writing
/// (writing only with kWrite).
///
/// Reset and Rewrite open regular files only, and never through a symbolic link:
/// a link (even one to a regular file), FIFO, device, socket or directory at the
/// name fails the open with a nonzero status (kIoAccessDenied) and is left as it
/// was, without blocking and without being truncated. Rewrite also refuses
/// a file with more than one hard link, whose other names lie elsewhere. A
/// failed Rewrite has created or emptied nothing. Interrupted calls are retried
/// until a break is pending, so the break key always ends a program. A write
/// beyond the process's file size limit fails like one on a full disk.
REGIONFX_API void Rewrite(File& file, FileAccess access = FileAccess::kReadWrite);
/// Opens an existing file at its start, for reading and writing unless access
/// says otherwise.
REGIONFX_API void Reset(File& file, FileAccess access = FileAccess::kReadWrite);
/// Writes n bytes; moved gets the count written (0 on failure). A short write sets
/// no status.
REGIONFX_API void BlockWrite(File& file, const void* data, uint16_t n, uint16_t& moved);
/// Reads up to n bytes; moved gets the count read, fewer at the end of the file,
/// with the status left at 0.
REGIONFX_API void BlockRead(File& file, void* data, uint16_t n, uint16_t& moved);
/// Closes the file; closing a file that is not open sets kIoNotOpen.
REGIONFX_API void Close(File& file);
/// Removes the named file (never a directory).
REGIONFX_API void Erase(File& file);
/// Returns the pending status and resets it to 0.
REGIONFX_API uint16_t IOResult();

/// The process that holds a directory lock, as far as the system tells.
struct LockHolder {
  int pid = 0;       ///< 0 when unknown
  std::string name;  ///< its command name; empty when unknown
};

/// What LockDirectory found.
enum class LockResult : uint8_t {
  kHeld,         ///< this process holds the lock, from now or from before
  kInUse,        ///< another process holds it; holder says which, if known
  kUnavailable,  ///< no lock to be had: a missing or unreadable directory, or a
                 ///< file system without locks
};

/// Takes an exclusive advisory lock on the directory dir itself (flock on Linux;
/// on Windows a named lock on the directory's volume and file index), without
/// waiting and without creating a file, and holds it until the program ends
/// (ResetPlatform releases it in tests). Another process that asks for the same
/// directory, by any of its names, gets kInUse until then; on Windows its holder
/// stays unknown. Does not count as a file operation, sets no I/O status, and is
/// not inherited by programs this one starts.
REGIONFX_API LockResult LockDirectory(std::string_view dir, LockHolder& holder);

}  // namespace gfx
