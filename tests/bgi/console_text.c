/* conio's text output and key put-back: writes a fixed text with putch, cputs
 * and cprintf around colour changes, then reads one typed key with getche.
 * Exit code 0 when every return value is right, else the number of the first
 * check that failed. */
#include <conio.h>
#include <graphics.h>
#include <stdio.h>

int main(void) {
  if (putch('A') != 'A') return 1;
  if (cputs("bc") != 'c' || cputs("") != 0 || cputs(NULL) != 0) return 2;
  if (cprintf("%d-%s", 42, "x") != 4) return 3;
  textcolor(LIGHTRED);
  textbackground(BLUE);
  cputs("r");
  textcolor(LIGHTGRAY);
  textbackground(BLACK);
  cputs("|");
  clreol();
  if (ungetch('z') != 'z' || ungetch('y') != EOF || !kbhit()) return 4;
  if (getch() != 'z') return 5;
  if (ungetch(300) != EOF || ungetch(-2) != EOF) return 6;
  if (getche() != 'q') return 7;
  putch('\n');
  return 0;
}
