/* A program that includes none of the classic headers keeps POSIX random(). */
#define _DEFAULT_SOURCE /* POSIX random() in strict C99 */
#include <stdlib.h>

int main(void) {
  srandom(1);
  return random() >= 0 ? 0 : 1;
}
