#include "services/win32/wide_name.h"

#include <windows.h>

#include <array>
#include <cwctype>

namespace gfx::detail {

std::optional<std::wstring> WideName(std::string_view utf8) {
  if (utf8.find('\0') != std::string_view::npos) return std::nullopt;
  if (utf8.empty()) return std::wstring();
  const int size = static_cast<int>(utf8.size());
  const int wide =
      MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, nullptr, 0);
  if (wide <= 0) return std::nullopt;
  std::wstring out(static_cast<size_t>(wide), L'\0');
  if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, out.data(), wide) !=
      wide) {
    return std::nullopt;
  }
  return out;
}

bool IsDeviceName(std::wstring_view name) {
  // \\.\ and \\?\ reach devices and raw paths directly.
  if (name.size() >= 4 && (name[0] == L'\\' || name[0] == L'/') &&
      (name[1] == L'\\' || name[1] == L'/') && (name[2] == L'.' || name[2] == L'?')) {
    return true;
  }
  // The last part of the path, up to its first dot and without trailing spaces:
  // "nul.txt" and "CON " are devices too.
  const size_t slash = name.find_last_of(L"\\/:");
  std::wstring_view last = slash == std::wstring_view::npos ? name : name.substr(slash + 1);
  last = last.substr(0, last.find(L'.'));
  while (!last.empty() && last.back() == L' ') last.remove_suffix(1);
  std::wstring upper;
  for (wchar_t c : last) upper += static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
  static constexpr std::array<std::wstring_view, 6> kPlain = {L"CON", L"PRN",    L"AUX",
                                                              L"NUL", L"CONIN$", L"CONOUT$"};
  for (std::wstring_view device : kPlain) {
    if (upper == device) return true;
  }
  // COM1..COM9 and LPT1..LPT9 (and the superscript digits Windows takes as well).
  if (upper.size() == 4 && (upper.starts_with(L"COM") || upper.starts_with(L"LPT"))) {
    const wchar_t d = upper[3];
    return (d >= L'1' && d <= L'9') || d == L'\u00B9' || d == L'\u00B2' || d == L'\u00B3';
  }
  return false;
}

}  // namespace gfx::detail
