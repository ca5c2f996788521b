/// @file
/// Program start-up, command line and the end of the program.
#pragma once

#include <gfx/export.h>

#include <cstdint>
#include <span>
#include <string_view>

namespace gfx {

/// What RunProgram tells the user about the program. The fields after summary
/// may be left out.
struct ProgramInfo {
  std::string_view name;       ///< shown in --help, --version and the window title
  std::string_view summary;    ///< one line for --help
  std::string_view version{};  ///< the program's own, for --version; empty: none given
  std::string_view usage{};    ///< its own arguments for --help, e.g. "[FILE]..."
};

/// ProgramInfo grew after 1.0: the calls that take it have names of their own
/// here, and programs linked against a 1.0 shared library keep the ones they
/// know. Nothing changes for the source of a program.
inline namespace v1_1 {

/// Takes the platform's options from the command line (see --help), sets up the
/// console and the display, runs body, and ends the program with body's exit
/// code, or 0 when body returns normally. A bad option prints one line to
/// standard error and returns 2; --help prints the usage and --version prints
/// "NAME VERSION (regionfx X.Y.Z)" (without VERSION when info has none), and
/// both return 0. This body takes no arguments: one on the command line is
/// refused like a bad option.
REGIONFX_API int RunProgram(int argc, char** argv, const ProgramInfo& info, void (*body)());

/// The same for a program with arguments of its own: every argument that does not
/// start with '-' (a lone "-" included) and every argument after "--" are left to
/// body, in order; options of the platform may stand between them. An unknown
/// option before "--" is still refused.
REGIONFX_API int RunProgram(int argc, char** argv, const ProgramInfo& info,
                            void (*body)(std::span<const std::string_view> args));

}  // namespace v1_1

/// For a program whose main is its own, such as a classic C program: the first
/// call starts the platform with the options in the environment variable
/// REGIONFX_OPTIONS, written as on the command line (words apart by spaces,
/// single or double quotes keep spaces, backslashes stay as --keys needs them).
/// A bad option prints "NAME: why (try --help)" and ends the program with exit
/// code 2; --help and --version print and end it with 0. From then on every end
/// of the program (a return from main, exit, Halt) writes the screenshot and the
/// recording as Halt does. Such a program's image transfers are not paced (as
/// with --speed=max) unless REGIONFX_OPTIONS gives --speed. Later calls, and
/// calls in a program that RunProgram started, do nothing.
REGIONFX_API void StartPlatform();

/// Ends the program at once with code: writes the screenshot and the recording,
/// restores the terminal and, in a window with graphics still open, keeps the last
/// picture until a key or closing the window.
[[noreturn]] REGIONFX_API void Halt(uint8_t code);

/// The toolkit's version, "MAJOR.MINOR.PATCH".
REGIONFX_API std::string_view Version();

}  // namespace gfx
