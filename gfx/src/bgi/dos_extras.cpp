// random(n), randomize() and itoa() of the DOS compilers' libraries.
#include <cstdlib>

#include "gfx/program.h"
#include "gfx/random.h"
#include "regionfx_dos.h"

extern "C" {

int regionfx_random(int num) {
  gfx::StartPlatform();
  if (num < 1) return 0;
  // The DOS compilers' formula: the high part of rand() * num, so srand replays
  // it; rand() is the point here, not a weakness.
  const long long scaled =
      static_cast<long long>(std::rand()) * num;  // NOLINT(cert-msc30-c,cert-msc50-cpp)
  return static_cast<int>(scaled / (static_cast<long long>(RAND_MAX) + 1));
}

void regionfx_randomize(void) {
  gfx::StartPlatform();
  // The seed comes from the virtual clock, through the platform's generator.
  gfx::Randomize();
  const auto high = static_cast<unsigned>(gfx::Random(65535));
  std::srand(high << 16 | static_cast<unsigned>(gfx::Random(65535)));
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
