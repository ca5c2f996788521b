/* Keys read around graphics rather than in it: before initgraph, after a
 * refused initgraph (the classic error branch) and after closegraph. Prints
 * the code of each key until one below 32 other than 0. Usage: PROGRAM
 * before|line|refused [detect]|after; line reads one key, then a line with
 * fgets. */
#include <graphics.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static void echo_keys(void) {
  for (;;) {
    int key;
    while (!kbhit()) delay(10);
    key = getch();
    printf("%d\n", key);
    fflush(stdout);
    if (key < 32 && key != 0) return;
  }
}

int main(int argc, char** argv) {
  int driver = DETECT, mode = 0;
  const char* when = argc > 1 ? argv[1] : "";
  if (strcmp(when, "before") == 0) {
    echo_keys();
    return 0;
  }
  if (strcmp(when, "line") == 0) {
    /* A key, then a line read as in text mode. */
    char line[64];
    printf("%d\n", getch());
    fflush(stdout);
    printf("line: %s", fgets(line, sizeof line, stdin) != NULL ? line : "none\n");
    return 0;
  }
  if (strcmp(when, "refused") == 0) {
    /* CGA has no 16-colour modes; DETECT is refused where no display starts. */
    if (argc < 3 || strcmp(argv[2], "detect") != 0) driver = CGA;
    initgraph(&driver, &mode, "");
    if (graphresult() != grOk) {
      printf("Graphics error: %s\n", grapherrormsg(driver));
      echo_keys();
      exit(1);
    }
    return 0;
  }
  if (strcmp(when, "after") == 0) {
    initgraph(&driver, &mode, "");
    if (graphresult() != grOk) return 3;
    closegraph();
    echo_keys();
    return 0;
  }
  fprintf(stderr, "usage: %s before|line|refused [detect]|after\n", argv[0]);
  return 2;
}
