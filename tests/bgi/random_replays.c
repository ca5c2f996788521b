/* random(n) and randomize() of the DOS libraries, drawn from rand(): srand
 * replays them, as classic programs rely on to find what they drew. Exit code
 * 0 when every check holds, else the number of the first that failed. */
#include <graphics.h>
#include <limits.h>

#define COUNT 64

static void draw(int* out, int num) {
  int i;
  for (i = 0; i < COUNT; ++i) out[i] = random(num);
}

static int same(const int* a, const int* b) {
  int i;
  for (i = 0; i < COUNT; ++i) {
    if (a[i] != b[i]) return 0;
  }
  return 1;
}

int main(void) {
  static const int ranges[] = {1, 2, 7, 640, 65535, 100000, INT_MAX};
  int first[COUNT], again[COUNT];
  unsigned r;
  int i, raw;
  for (r = 0; r < sizeof ranges / sizeof ranges[0]; ++r) {
    srand(1234u + r);
    draw(first, ranges[r]);
    srand(1234u + r);
    draw(again, ranges[r]);
    if (!same(first, again)) return 1;
    for (i = 0; i < COUNT; ++i) {
      if (first[i] < 0 || first[i] >= ranges[r]) return 2;
    }
  }
  /* The value is rand()'s, scaled, and each call takes one rand(). */
  srand(99);
  raw = rand();
  (void)rand();
  srand(99);
  if (random(1000) != (int)((long long)raw * 1000 / ((long long)RAND_MAX + 1))) return 3;
  if (random(0) != 0 || random(-5) != 0) return 4;
  /* randomize: the virtual clock's seed, the same at the same time. */
  randomize();
  draw(first, 30000);
  randomize();
  draw(again, 30000);
  if (!same(first, again)) return 5;
  delay(7);
  randomize();
  draw(again, 30000);
  if (same(first, again)) return 6;
  return 0;
}
