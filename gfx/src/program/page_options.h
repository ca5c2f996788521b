// The options a web page gives a classic program, which natively come from
// REGIONFX_OPTIONS.
#pragma once

namespace gfx::detail {

// Sets REGIONFX_OPTIONS from the page's Module.regionfxOptions when the page
// gives them and the environment does not already hold the variable.
void TakeOptionsFromPage(const char* variable);

}  // namespace gfx::detail
