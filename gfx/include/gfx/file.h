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

/// Binds a name to a closed file. A name longer than 79 characters is refused:
/// the next open fails with kIoPathNotFound.
REGIONFX_API void Assign(File& file, std::string_view name);
/// Creates the file, or empties an existing one, open for reading and writing.
REGIONFX_API void Rewrite(File& file);
/// Opens an existing file for reading and writing at its start.
REGIONFX_API void Reset(File& file);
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

}  // namespace gfx
