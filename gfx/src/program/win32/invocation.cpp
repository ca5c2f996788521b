/*
 * Finds the program's path through the Windows API, converts it to UTF-8 and derives the short
 * name from it; both are computed once, on first use.
 */
#include "program/invocation.h"

#include <windows.h>

#include <vector>

namespace gfx::detail {

const std::string& InvocationPath() {
  static const std::string path = [] {
    std::vector<wchar_t> wide(32768);
    const DWORD n = GetModuleFileNameW(nullptr, wide.data(), static_cast<DWORD>(wide.size()));
    // A result equal to the buffer size means the path was cut off, so the fixed name stands in.
    if (n == 0 || n >= wide.size()) return std::string("program");
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(n), nullptr, 0,
                                         nullptr, nullptr);
    std::string utf8(static_cast<size_t>(size > 0 ? size : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(n), utf8.data(), size, nullptr,
                        nullptr);
    return utf8;
  }();
  return path;
}

// Messages name the program as on Linux: "lines: ...", not "C:\...\lines.exe: ...".
const std::string& InvocationName() {
  static const std::string name = [] {
    std::string base = InvocationPath();
    // Without a separator, npos + 1 wraps to 0 and nothing is erased.
    base.erase(0, base.find_last_of("\\/") + 1);
    if (base.size() > 4) {
      std::string tail = base.substr(base.size() - 4);
      // Lowercases a copy, so "Lines.EXE" becomes "Lines".
      for (char& c : tail) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
      if (tail == ".exe") base.resize(base.size() - 4);
    }
    return base;
  }();
  return name;
}

}  // namespace gfx::detail
