/* A classic BGI program that times the calls classic programs make most, each
 * beside its one-pass floor where one exists, and prints one table; then the
 * same calls in a 640 x 480 window of the Windows dialect (initwindow), whose
 * pixels are RGB, beside floors of 32-bit pixels. Plain C99 against the
 * installed library (pkg-config regionfx-bgi), graphics.h only.
 *
 * A floor sets the very pixels the call changes, each run of changed pixels
 * with one memset (a copy or an XOR loop for images), into a buffer of its own.
 * The runs are read off the screen with getpixel: the picture before the call
 * against the picture after it. Every row runs thirty times, the rows and their
 * floors interleaved, and a ratio compares the fastest of each side, so a burst
 * of load on a shared machine falls on both alike.
 *
 * Usage: bench_classic [--quick]   (--quick: one short pass, only to show it runs)
 * Run it headless: REGIONFX_OPTIONS="--video=headless --speed=max". */
#define _POSIX_C_SOURCE 199309L
#include <graphics.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <wchar.h>

#define W 640
#define H 480

static unsigned char floor_screen[W * H];
static unsigned floor_screen32[W * H];
static unsigned before[W * H];
static volatile unsigned sink;

typedef struct {
  long at, length;
} Run;

typedef struct {
  Run* runs;
  long count;
} Runs;

static double now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

static void snapshot(unsigned* out) {
  int x, y;
  for (y = 0; y < H; ++y) {
    for (x = 0; x < W; ++x) out[y * W + x] = (unsigned)getpixel(x, y);
  }
}

/* The runs of pixels that differ from `before`, a run going on across a row's
 * end as the bytes of a screen do. */
static Runs changed_runs(void) {
  Runs r = {NULL, 0};
  long capacity = 0, i;
  int x, y;
  for (y = 0; y < H; ++y) {
    for (x = 0; x < W; ++x) {
      i = (long)y * W + x;
      if ((unsigned)getpixel(x, y) == before[i]) continue;
      if (r.count > 0 && r.runs[r.count - 1].at + r.runs[r.count - 1].length == i) {
        ++r.runs[r.count - 1].length;
        continue;
      }
      if (r.count == capacity) {
        capacity = capacity == 0 ? 1024 : capacity * 2;
        r.runs = realloc(r.runs, (size_t)capacity * sizeof(Run));
        if (r.runs == NULL) {
          fprintf(stderr, "bench_classic: out of memory\n");
          exit(1);
        }
      }
      r.runs[r.count].at = i;
      r.runs[r.count].length = 1;
      ++r.count;
    }
  }
  return r;
}

/* ---- the workloads ---------------------------------------------------------- */

static unsigned seed;
static unsigned next(void) {
  seed = seed * 1664525u + 1013904223u;
  return seed >> 8;
}

static void nothing(void) {}

static void putpixels(void) {
  int x, y;
  for (y = 0; y < H; ++y) {
    for (x = 0; x < W; ++x) putpixel(x, y, (x + y) & 15);
  }
}

static void getpixels(void) {
  unsigned sum = 0;
  int x, y;
  for (y = 0; y < H; ++y) {
    for (x = 0; x < W; ++x) sum += (unsigned)getpixel(x, y);
  }
  sink = sum;
}

static void lines(void) {
  int i, x1, y1, x2, y2;
  seed = 7;
  setcolor(14);
  for (i = 0; i < 400; ++i) {
    x1 = (int)(next() % W);
    y1 = (int)(next() % H);
    x2 = (int)(next() % W);
    y2 = (int)(next() % H);
    line(x1, y1, x2, y2);
  }
}

static void circles(void) {
  int i;
  setcolor(14);
  for (i = 0; i < 40; ++i) circle(120 + (i % 5) * 100, 140 + (i % 3) * 100, 20 + i * 5);
}

static void fill_ellipses(void) {
  int i;
  setcolor(14);
  setfillstyle(SOLID_FILL, 9);
  for (i = 0; i < 12; ++i)
    fillellipse(100 + (i % 4) * 150, 100 + (i / 4) * 140, 30 + i * 4, 60 - i * 3);
}

static void bars(void) {
  setfillstyle(SOLID_FILL, 11);
  bar(100, 100, 299, 249);
}

static void default_text(void) {
  int y;
  setcolor(14);
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
  for (y = 10; y < 460; y += 50) outtextxy(10, y, "The quick brown fox jumps");
}

static void stroked_text(void) {
  int y;
  setcolor(14);
  settextstyle(TRIPLEX_FONT, HORIZ_DIR, 4);
  for (y = 10; y < 460; y += 50) outtextxy(10, y, "The quick brown fox jumps");
}

/* A maze of colour 15: corridors 11 rows high that turn at alternate ends,
 * each with teeth hanging from its walls that the fill must go round. */
static void maze(void) {
  int y, x, k = 0;
  setcolor(15);
  rectangle(0, 0, W - 1, H - 1);
  for (y = 12; y < H - 1; y += 12, ++k) {
    if (k % 2 == 0)
      line(0, y, W - 20, y);
    else
      line(19, y, W - 1, y);
    for (x = 40 + (k % 2) * 8; x < W - 40; x += 16) {
      if ((x / 16) % 2 == 0)
        line(x, y - 11, x, y - 4);
      else
        line(x, y - 8, x, y - 1);
    }
  }
}

static void flood(void) {
  setfillstyle(SOLID_FILL, 3);
  floodfill(5, 5, 15);
}

static void square(void) {
  setcolor(15);
  rectangle(289, 209, 350, 270); /* a 60 x 60 inside */
}

static void flood_square(void) {
  setfillstyle(SOLID_FILL, 3);
  floodfill(320, 240, 15);
}

static void* image;
static void* block;
static unsigned image_bytes, block_bytes;
enum { IX = 100, IY = 100, IW = 200, IH = 150, BX = 19, BY = 159, BW = 601, BH = 161 };

/* A buffer of at least the size imagesize gives now: a window's blocks are
 * larger than a classic mode's. */
static void* block_for(void* p, unsigned* have, int x1, int y1, int x2, int y2) {
  const unsigned need = imagesize(x1, y1, x2, y2);
  if (p != NULL && *have >= need) return p;
  free(p);
  *have = need;
  p = malloc(need);
  if (p == NULL) {
    fprintf(stderr, "bench_classic: out of memory\n");
    exit(1);
  }
  return p;
}

static void image_setup(void) {
  int i;
  for (i = 0; i < 60; ++i) {
    setcolor(i % 15 + 1);
    line(IX, IY + i * 3, IX + IW - 1, IY + IH - 1 - i);
  }
  image = block_for(image, &image_bytes, IX, IY, IX + IW - 1, IY + IH - 1);
  getimage(IX, IY, IX + IW - 1, IY + IH - 1, image);
  block = block_for(block, &block_bytes, BX, BY, BX + BW - 1, BY + BH - 1);
}

static void put_copy(void) { putimage(IX + 3, IY + 5, image, COPY_PUT); }
static void put_xor(void) { putimage(IX + 3, IY + 5, image, XOR_PUT); }
static void put_or(void) { putimage(IX + 3, IY + 5, image, OR_PUT); }
static void put_and(void) { putimage(IX + 3, IY + 5, image, AND_PUT); }
static void put_not(void) { putimage(IX + 3, IY + 5, image, NOT_PUT); }

static void get_put(void) {
  getimage(BX, BY, BX + BW - 1, BY + BH - 1, block);
  putimage(BX, BY, block, COPY_PUT);
}

static void clear_screen(void) { cleardevice(); }

static void palette(void) {
  int i;
  for (i = 0; i < 64; ++i) setpalette(i & 15, (i * 5) & 63);
}

/* ---- the floors ------------------------------------------------------------- */

static Runs floor_runs;
static unsigned char floor_colour = 1;

static void runs_floor(void) {
  long i;
  for (i = 0; i < floor_runs.count; ++i) {
    memset(&floor_screen[floor_runs.runs[i].at], floor_colour, (size_t)floor_runs.runs[i].length);
  }
  floor_colour ^= 3;
}

static unsigned char image_rows[IW * IH];

static void copy_floor(void) {
  int y;
  for (y = 0; y < IH; ++y)
    memcpy(&floor_screen[(IY + 5 + y) * W + IX + 3], &image_rows[y * IW], IW);
}

/* One loop over the image's rows for each operation. */
#define OP_FLOOR(name, expr)                                        \
  static void name(void) {                                          \
    int x, y;                                                       \
    for (y = 0; y < IH; ++y) {                                      \
      unsigned char* to = &floor_screen[(IY + 5 + y) * W + IX + 3]; \
      const unsigned char* from = &image_rows[y * IW];              \
      for (x = 0; x < IW; ++x) to[x] = (unsigned char)(expr);       \
    }                                                               \
  }
OP_FLOOR(xor_floor, to[x] ^ from[x])
OP_FLOOR(or_floor, to[x] | from[x])
OP_FLOOR(and_floor, to[x] & from[x])
OP_FLOOR(not_floor, ~from[x] & 15)

static unsigned char block_copy[BW * BH];

/* One contiguous copy of the block's bytes out of the screen and back. */
static void block_floor(void) {
  memcpy(block_copy, &floor_screen[BY * W], sizeof block_copy);
  memcpy(&floor_screen[BY * W + 7], block_copy, sizeof block_copy);
}

static void screen_floor(void) {
  memset(floor_screen, floor_colour, sizeof floor_screen);
  floor_colour ^= 3;
}

/* The same floors in 32-bit pixels, for the window. */
static unsigned floor_colour32 = 0x123456;

/* n copies of a 32-bit pixel in the widest stores the C library has, as
 * memset is for the classic floors: wmemset where wchar_t is 32 bits, else
 * eight pixels a store (a plain loop of 32-bit stores is not widened at -O2 by
 * every compiler). */
static void fill32(unsigned* p, long n, unsigned v) {
  unsigned eight[8];
  long i, left = n % 8;
  if (sizeof(wchar_t) == sizeof(unsigned)) {
    wchar_t w;
    memcpy(&w, &v, sizeof w);
    wmemset((wchar_t*)p, w, (size_t)n);
    return;
  }
  for (i = 0; i < 8; ++i) eight[i] = v;
  for (i = 0; i < n / 8; ++i) memcpy(p + 8 * i, eight, sizeof eight);
  for (i = n - left; i < n; ++i) p[i] = v;
}

static void runs_floor32(void) {
  long i;
  for (i = 0; i < floor_runs.count; ++i) {
    fill32(&floor_screen32[floor_runs.runs[i].at], floor_runs.runs[i].length, floor_colour32);
  }
  floor_colour32 ^= 0x030303;
}

static unsigned image_rows32[IW * IH];

static void copy_floor32(void) {
  int y;
  for (y = 0; y < IH; ++y)
    memcpy(&floor_screen32[(IY + 5 + y) * W + IX + 3], &image_rows32[y * IW], IW * 4);
}

#define OP_FLOOR32(name, expr)                                   \
  static void name(void) {                                       \
    int x, y;                                                    \
    for (y = 0; y < IH; ++y) {                                   \
      unsigned* to = &floor_screen32[(IY + 5 + y) * W + IX + 3]; \
      const unsigned* from = &image_rows32[y * IW];              \
      for (x = 0; x < IW; ++x) to[x] = (expr);                   \
    }                                                            \
  }
OP_FLOOR32(xor_floor32, to[x] ^ from[x])
OP_FLOOR32(or_floor32, to[x] | from[x])
OP_FLOOR32(and_floor32, to[x] & from[x])
OP_FLOOR32(not_floor32, ~from[x] & 0xFFFFFFu)

static unsigned block_copy32[BW * BH];

static void block_floor32(void) {
  memcpy(block_copy32, &floor_screen32[BY * W], sizeof block_copy32);
  memcpy(&floor_screen32[BY * W + 7], block_copy32, sizeof block_copy32);
}

static void screen_floor32(void) {
  fill32(floor_screen32, W * H, floor_colour32);
  floor_colour32 ^= 0x030303;
}

/* ---- the table -------------------------------------------------------------- */

enum FloorKind { NO_FLOOR, RUNS, OWN };

typedef struct {
  const char* name;
  void (*setup)(void);
  void (*work)(void);
  enum FloorKind kind;
  void (*own_floor)(void); /* for OWN */
  const char* floor_name;
  long calls;       /* calls per iteration, for a time per call; 0: per iteration */
  double target;    /* the most the ratio (or ns per call without a floor) may be; 0: none */
  const char* note; /* what the target says, or why it is not asked yet */
} Row;

/* What a row measured. */
typedef struct {
  Runs runs;
  long iterations;
  double best, best_floor;
} Result;

static Row rows[] = {
    {"putpixel", nothing, putpixels, NO_FLOOR, NULL, "-", W* H, 3, "ns a call"},
    {"getpixel", nothing, getpixels, NO_FLOOR, NULL, "-", W* H, 3, "ns a call"},
    {"line x400", nothing, lines, RUNS, NULL, "its runs", 0, 0, "at least as fast as now"},
    {"bar 200x150", nothing, bars, RUNS, NULL, "its runs", 0, 0, "at least as fast as now"},
    {"circle x40", nothing, circles, RUNS, NULL, "its runs", 0, 2, ""},
    {"fillellipse x12", nothing, fill_ellipses, RUNS, NULL, "its runs", 0, 3, ""},
    {"outtextxy 8x8, 10x25", nothing, default_text, RUNS, NULL, "its runs", 0, 0,
     "at least as fast as now"},
    {"outtextxy TRIPLEX 4, 10x25", nothing, stroked_text, RUNS, NULL, "its runs", 0, 4, ""},
    {"floodfill maze", maze, flood, RUNS, NULL, "its runs", 0, 3, ""},
    {"floodfill empty screen", nothing, flood, RUNS, NULL, "its runs", 0, 3, ""},
    {"floodfill 60x60", square, flood_square, RUNS, NULL, "its runs", 0, 0, "see the share below"},
    {"putimage COPY 200x150", image_setup, put_copy, OWN, copy_floor, "row memcpy", 0, 0,
     "at least as fast as now"},
    {"putimage XOR 200x150", image_setup, put_xor, OWN, xor_floor, "row XOR loop", 0, 0,
     "1.5x COPY, below"},
    {"putimage OR 200x150", image_setup, put_or, OWN, or_floor, "row OR loop", 0, 0,
     "1.5x COPY, below"},
    {"putimage AND 200x150", image_setup, put_and, OWN, and_floor, "row AND loop", 0, 0,
     "1.5x COPY, below"},
    {"putimage NOT 200x150", image_setup, put_not, OWN, not_floor, "row NOT loop", 0, 0,
     "1.5x COPY, below"},
    {"getimage+putimage 601x161", image_setup, get_put, OWN, block_floor, "one memcpy out+back", 0,
     3, ""},
    {"cleardevice", nothing, clear_screen, OWN, screen_floor, "one memset", 0, 0,
     "at least as fast as now"},
    {"setpalette", nothing, palette, NO_FLOOR, NULL, "-", 64, 0,
     "ns a call, at least as fast as now"},
};
enum { ROWS = sizeof rows / sizeof rows[0] };
static Result results[ROWS];

/* The window's rows: the same calls, each within 2x of its 32-bit floor. */
static Row window_rows[] = {
    {"putpixel", nothing, putpixels, NO_FLOOR, NULL, "-", W* H, 3, "ns a call"},
    {"getpixel", nothing, getpixels, NO_FLOOR, NULL, "-", W* H, 3, "ns a call"},
    {"line x400", nothing, lines, RUNS, NULL, "its runs", 0, 2, ""},
    {"bar 200x150", nothing, bars, RUNS, NULL, "its runs", 0, 2, ""},
    {"circle x40", nothing, circles, RUNS, NULL, "its runs", 0, 2, ""},
    {"fillellipse x12", nothing, fill_ellipses, RUNS, NULL, "its runs", 0, 2, ""},
    {"outtextxy 8x8, 10x25", nothing, default_text, RUNS, NULL, "its runs", 0, 2, ""},
    {"outtextxy TRIPLEX 4, 10x25", nothing, stroked_text, RUNS, NULL, "its runs", 0, 2, ""},
    {"floodfill maze", maze, flood, RUNS, NULL, "its runs", 0, 2, ""},
    {"floodfill empty screen", nothing, flood, RUNS, NULL, "its runs", 0, 2, ""},
    {"putimage COPY 200x150", image_setup, put_copy, OWN, copy_floor32, "row memcpy", 0, 2, ""},
    {"putimage XOR 200x150", image_setup, put_xor, OWN, xor_floor32, "row XOR loop", 0, 2, ""},
    {"putimage OR 200x150", image_setup, put_or, OWN, or_floor32, "row OR loop", 0, 2, ""},
    {"putimage AND 200x150", image_setup, put_and, OWN, and_floor32, "row AND loop", 0, 2, ""},
    {"putimage NOT 200x150", image_setup, put_not, OWN, not_floor32, "row NOT loop", 0, 2, ""},
    {"getimage+putimage 601x161", image_setup, get_put, OWN, block_floor32, "one memcpy out+back",
     0, 2, ""},
    {"cleardevice", nothing, clear_screen, OWN, screen_floor32, "one fill", 0, 2, ""},
};
enum { WINDOW_ROWS = sizeof window_rows / sizeof window_rows[0] };
static Result window_results[WINDOW_ROWS];
static int in_window; /* the floors write 32-bit pixels */

static const Result* result_of(const char* name) {
  int i;
  for (i = 0; i < ROWS; ++i) {
    if (strcmp(rows[i].name, name) == 0) return &results[i];
  }
  return NULL;
}

/* The time of one iteration, from a batch of n. */
static double batch(void (*f)(void), long n) {
  long i;
  const double start = now();
  for (i = 0; i < n; ++i) f();
  return (now() - start) / (double)n;
}

static void prepare(const Row* r, Result* out) {
  cleardevice();
  setfillstyle(SOLID_FILL, 15);
  setcolor(15);
  r->setup();
  if (r->kind == RUNS && out->runs.runs == NULL) {
    snapshot(before);
    r->work();
    out->runs = changed_runs();
    cleardevice();
    r->setup();
  }
}

static void floor_of(const Row* r, const Result* out) {
  if (r->kind == RUNS) {
    floor_runs = out->runs;
    if (in_window) {
      runs_floor32();
    } else {
      runs_floor();
    }
  } else {
    r->own_floor();
  }
}

static double floor_batch(const Row* r, const Result* out, long n) {
  long i;
  const double start = now();
  for (i = 0; i < n; ++i) floor_of(r, out);
  return (now() - start) / (double)n;
}

/* Every row's batch made long enough to time, then the rows and their floors
 * interleaved, the fastest of each side kept. */
static void measure(const Row* table, Result* out, int count, int repetitions, double least) {
  int i, rep;
  for (i = 0; i < count; ++i) {
    long n = 1;
    prepare(&table[i], &out[i]);
    while (batch(table[i].work, n) * (double)n < least && n < (1L << 24)) n *= 2;
    out[i].iterations = n;
    out[i].best = out[i].best_floor = 1e30;
  }
  for (rep = 0; rep < repetitions; ++rep) {
    for (i = 0; i < count; ++i) {
      const Row* r = &table[i];
      double t;
      prepare(r, &out[i]);
      t = batch(r->work, out[i].iterations);
      if (t < out[i].best) out[i].best = t;
      if (r->kind != NO_FLOOR) {
        t = floor_batch(r, &out[i], out[i].iterations);
        if (t < out[i].best_floor) out[i].best_floor = t;
      }
    }
  }
}

static void print_table(const Row* table, const Result* results_of, int count) {
  int i;
  printf("%-28s %12s  %-20s %12s %8s %7s  %s\n", "call", "time", "floor", "floor time", "ratio",
         "target", "holds");
  for (i = 0; i < count; ++i) {
    const Row* r = &table[i];
    const Result* out = &results_of[i];
    char time[32], floor_time[32] = "-", ratio[32] = "-", target[32] = "-";
    const char* holds = "";
    double measure_of;
    if (r->calls > 0) {
      measure_of = out->best * 1e9 / (double)r->calls;
      snprintf(time, sizeof time, "%.2f ns/call", measure_of);
    } else {
      snprintf(time, sizeof time, "%.2f us", out->best * 1e6);
      measure_of = out->best_floor > 0 && r->kind != NO_FLOOR ? out->best / out->best_floor : 0;
    }
    if (r->kind != NO_FLOOR) {
      snprintf(floor_time, sizeof floor_time, "%.2f us", out->best_floor * 1e6);
      snprintf(ratio, sizeof ratio, "%.2f", out->best / out->best_floor);
    }
    if (r->target > 0) {
      snprintf(target, sizeof target, "<= %g", r->target);
      holds = measure_of <= r->target ? "yes" : "NO";
    }
    printf("%-28s %12s  %-20s %12s %8s %7s  %s%s%s\n", r->name, time, r->floor_name, floor_time,
           ratio, target, holds, *holds && *r->note ? " " : "", r->note);
  }
}

int main(int argc, char** argv) {
  int gd = DETECT, gm = 0, i;
  const int quick = argc > 1 && strcmp(argv[1], "--quick") == 0;
  const int repetitions = quick ? 1 : 30;
  const double least = quick ? 1e-4 : 2e-3; /* seconds a batch takes at least */
  const Result* empty;
  const Result* square_row;

  if (argc > 1 && !quick) {
    fprintf(stderr, "Usage: %s [--quick]\n", argv[0]);
    return 2;
  }
  initgraph(&gd, &gm, "");
  if (graphresult() != grOk) {
    fprintf(stderr, "bench_classic: initgraph: %s\n", grapherrormsg(graphresult()));
    return 1;
  }
  for (i = 0; i < IW * IH; ++i) image_rows[i] = (unsigned char)(i * 7 % 16);
  for (i = 0; i < IW * IH; ++i) image_rows32[i] = ((unsigned)i * 2654435761u) & 0xFFFFFFu;
  measure(rows, results, ROWS, repetitions, least);
  closegraph();

  if (initwindow(W, H) < 0) {
    fprintf(stderr, "bench_classic: initwindow: %s\n", grapherrormsg(graphresult()));
    return 1;
  }
  in_window = 1;
  measure(window_rows, window_results, WINDOW_ROWS, repetitions, least);
  closegraph();

  print_table(rows, results, ROWS);
  empty = result_of("floodfill empty screen");
  square_row = result_of("floodfill 60x60");
  if (empty != NULL && square_row != NULL) {
    const double share = square_row->best / empty->best;
    printf("%-28s %12.4f  %-20s %12s %8s %7s  %s\n", "floodfill 60x60 / empty", share,
           "(share of the time)", "-", "-", "<= 0.05", share <= 0.05 ? "yes" : "NO");
  }
  {
    static const char* const modes[] = {"XOR", "OR", "AND", "NOT"};
    const Result* copy = result_of("putimage COPY 200x150");
    for (i = 0; copy != NULL && i < 4; ++i) {
      char name[40], label[40];
      const Result* other;
      snprintf(name, sizeof name, "putimage %s 200x150", modes[i]);
      snprintf(label, sizeof label, "putimage %s / COPY", modes[i]);
      other = result_of(name);
      if (other == NULL) continue;
      printf("%-28s %12.2f  %-20s %12s %8s %7s  %s\n", label, other->best / copy->best,
             "(ratio of the times)", "-", "-", "<= 1.5",
             other->best / copy->best <= 1.5 ? "yes" : "NO");
    }
  }
  printf("\nIn a %d x %d window of RGB pixels (initwindow), beside 32-bit floors:\n", W, H);
  print_table(window_rows, window_results, WINDOW_ROWS);
  for (i = 0; i < ROWS; ++i) free(results[i].runs.runs);
  for (i = 0; i < WINDOW_ROWS; ++i) free(window_results[i].runs.runs);
  free(image);
  free(block);
  return 0;
}
