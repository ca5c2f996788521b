/// @file
/// Program start-up, command line and the end of the program.
#pragma once

#include <cstdint>
#include <string_view>

namespace gfx {

/// What RunProgram tells the user about the program.
struct ProgramInfo {
  std::string_view name;     ///< shown in --help, --version and the window title
  std::string_view summary;  ///< one line for --help
};

/// Takes the platform's options from the command line (see --help), sets up the
/// console and the display, runs body, and ends the program with body's exit
/// code, or 0 when body returns normally. A bad option prints one line to
/// standard error and returns 2; --help and --version print and return 0.
int RunProgram(int argc, char** argv, const ProgramInfo& info, void (*body)());

/// Ends the program at once with code: writes the screenshot and the recording,
/// restores the terminal and, in a window with graphics still open, keeps the last
/// picture until a key or closing the window.
[[noreturn]] void Halt(uint8_t code);

/// The toolkit's version, "MAJOR.MINOR.PATCH".
std::string_view Version();

}  // namespace gfx
