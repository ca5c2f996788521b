// Starting the platform and ending it, shared by RunProgram and programs whose
// main is their own.
#pragma once

#include <string>
#include <string_view>

#include "program/options.h"

namespace gfx::detail {

// Sets up the console, the display choice, the signals, the screenshot and the
// recording from options; false when the recording cannot be started.
bool StartPlatformWith(const Options& options, std::string_view name);
// What to say about an option this build lacks the library for; empty when none.
std::string UnsupportedOption(const Options& options);
// Everything an end does before the exit itself: the recording, the screenshot,
// the held picture, the speaker and the terminal. Once per run.
void FinishProgram();
// Whether the platform was started (by a program, the environment or a test).
bool PlatformStarted();
void MarkPlatformStarted();

}  // namespace gfx::detail
