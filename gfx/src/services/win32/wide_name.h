// File names: UTF-8 in the platform, UTF-16 for the Win32 calls.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace gfx::detail {

// Nothing for a name that is not valid UTF-8 (or holds a NUL).
std::optional<std::wstring> WideName(std::string_view utf8);
// A name Win32 would take for a device (CON, NUL, COM1, \\.\...) rather than a
// file: opening one can already act, so it is refused before any call.
bool IsDeviceName(std::wstring_view name);

}  // namespace gfx::detail
