// What the system sends to end a program (SIGINT and SIGTERM; on Windows
// Ctrl+C, Ctrl+Break and closing the console) notes the break key instead, so
// every end goes through the program's own key read.
#pragma once

namespace gfx::detail {

void InstallBreakSignals();

}  // namespace gfx::detail
