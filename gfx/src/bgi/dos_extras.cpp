// random(n), randomize() and itoa() of the DOS compilers' libraries.
#include "gfx/program.h"
#include "gfx/random.h"
#include "regionfx_dos.h"

extern "C" {

int regionfx_random(int num) {
  gfx::StartPlatform();
  if (num < 1) return 0;
  return gfx::Random(static_cast<uint16_t>(num > 65535 ? 65535 : num));
}

void regionfx_randomize(void) {
  gfx::StartPlatform();
  gfx::Randomize();
}

char* regionfx_itoa(int value, char* string, int radix) {
  if (string == nullptr) return string;
  if (radix < 2 || radix > 36) {
    string[0] = '\0';
    return string;
  }
  const bool minus = radix == 10 && value < 0;
  // Other radices show the bits of a negative value, as unsigned.
  unsigned magnitude = minus ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
  char digits[33];
  int n = 0;
  do {
    const unsigned d = magnitude % static_cast<unsigned>(radix);
    digits[n++] = static_cast<char>(d < 10 ? '0' + d : 'a' + (d - 10));
    magnitude /= static_cast<unsigned>(radix);
  } while (magnitude != 0);
  char* out = string;
  if (minus) *out++ = '-';
  while (n > 0) *out++ = digits[--n];
  *out = '\0';
  return string;
}

}  // extern "C"
