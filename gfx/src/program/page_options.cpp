#include "program/page_options.h"

#include <emscripten.h>

#include <cstdlib>

// clang-format off
// The page's options as a string the program frees, or null.
EM_JS(char*, WebPageOptions, (), {
  const text = typeof Module['regionfxOptions'] === 'string' ? Module['regionfxOptions'] : null;
  if (text === null) return 0;
  const size = lengthBytesUTF8(text) + 1;
  const copy = _malloc(size);
  if (copy) stringToUTF8(text, copy, size);
  return copy;
});
// clang-format on

namespace gfx::detail {

void TakeOptionsFromPage(const char* variable) {
  if (std::getenv(variable) != nullptr) return;
  char* text = WebPageOptions();
  if (text == nullptr) return;
  ::setenv(variable, text, 1);
  std::free(text);
}

}  // namespace gfx::detail
