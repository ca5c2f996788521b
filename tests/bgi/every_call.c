/* Calls every classic call once or more, checking what it can, the way a
 * classic program would: plain C99 against the installed headers. Exits 0 with
 * "every call: N checks" when all held, else 1 after naming each that failed. */
#include <conio.h>
#include <dos.h>
#include <graphics.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <boxfx/explode.h>
#include <regionstore/regionstore.h>

static int checks = 0;
static int failures = 0;

/* Counts the check and carries on after a failure, so one run names each check that failed. */
static void check(int ok, const char* what) {
  ++checks;
  if (!ok) {
    ++failures;
    printf("FAILED: %s\n", what);
  }
}

/* Runs in a fixed order because the calls build on each other: driver and buffer set-up before
   initgraph, then drawing, images, palette, text, regions and console, and last the page and mode
   changes. It needs typed input waiting: q, then a key that reads as 0 followed by scan code 72. */
int main(void) {
  int gd = DETECT, gm = 0, lo = 0, hi = 0, xasp = 0, yasp = 0, i;
  struct arccoordstype arcs;
  struct fillsettingstype fills;
  struct linesettingstype lines;
  struct palettetype pal;
  struct textsettingstype text;
  struct viewporttype view;
  char pattern[8] = {0x11, 0x22, 0x44, 0x08, 0x11, 0x22, 0x44, 0x08};
  char got_pattern[8];
  /* Five x,y pairs without a repeat of the first, so drawpoly leaves the star open while fillpoly
     closes it. */
  int star[] = {320, 40, 380, 220, 220, 110, 420, 110, 260, 220};
  char number[40];
  void* block;
  unsigned size;

  check(registerbgidriver(EGAVGA_driver) == VGA, "registerbgidriver");
  check(registerbgifont(triplex_font) == TRIPLEX_FONT, "registerbgifont");
  check(installuserdriver("SVGA", NULL) >= 11, "installuserdriver");
  /* Returns the previous size, here the default of 4096, and has to be called before initgraph to
     take effect. */
  check(setgraphbufsize(8192) == 4096, "setgraphbufsize");
  detectgraph(&gd, &gm);
  check(gd == VGA && gm == VGAHI, "detectgraph");
  /* detectgraph has put VGA in gd, so it is set back to make initgraph detect for itself. */
  gd = DETECT;
  initgraph(&gd, &gm, "C:\\TC\\BGI");
  check(graphresult() == grOk, "initgraph");
  check(strcmp(grapherrormsg(grInvalidFontNum), "Invalid font number") == 0, "grapherrormsg");
  check(strcmp(getdrivername(), "EGAVGA") == 0, "getdrivername");
  check(strcmp(getmodename(VGAHI), "640 x 480 VGA") == 0, "getmodename");
  check(getgraphmode() == VGAHI && getmaxmode() == VGAHI, "getgraphmode, getmaxmode");
  getmoderange(VGA, &lo, &hi);
  check(lo == VGALO && hi == VGAHI, "getmoderange");
  check(getmaxx() == 639 && getmaxy() == 479 && getmaxcolor() == 15, "getmax*");
  getaspectratio(&xasp, &yasp);
  check(xasp == 10000 && yasp == 10000, "getaspectratio");
  setaspectratio(10000, 10000);

  setcolor(YELLOW);
  check(getcolor() == YELLOW, "getcolor");
  setbkcolor(BLUE);
  check(getbkcolor() == BLUE, "getbkcolor");
  setbkcolor(BLACK);
  moveto(10, 10);
  moverel(5, 5);
  check(getx() == 15 && gety() == 15, "moveto, moverel");
  lineto(100, 15);
  linerel(0, 50);
  line(0, 0, 639, 479);
  check(getpixel(639, 479) == YELLOW, "line, getpixel");
  setlinestyle(DASHED_LINE, 0, THICK_WIDTH);
  getlinesettings(&lines);
  check(lines.linestyle == DASHED_LINE && lines.thickness == THICK_WIDTH, "getlinesettings");
  rectangle(20, 300, 200, 460);
  /* Back to a thin solid line, or the shapes that follow would be drawn dashed and thick. */
  setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
  setwritemode(XOR_PUT);
  line(0, 479, 639, 0);
  /* Drawing the same line again in XOR_PUT mode restores the pixels under it. */
  line(0, 479, 639, 0);
  setwritemode(COPY_PUT);
  drawpoly(5, star);
  setfillstyle(SLASH_FILL, LIGHTRED);
  fillpoly(5, star);
  getfillsettings(&fills);
  check(fills.pattern == SLASH_FILL && fills.color == LIGHTRED, "getfillsettings");
  setfillpattern(pattern, LIGHTGREEN);
  getfillpattern(got_pattern);
  check(memcmp(pattern, got_pattern, 8) == 0, "getfillpattern");
  bar(450, 20, 620, 80);
  bar3d(450, 120, 560, 200, 20, 1);
  setcolor(WHITE);
  circle(100, 200, 40);
  arc(250, 380, 0, 180, 60);
  getarccoords(&arcs);
  /* With radius 60 the arc starts at 250 + 60 = 310 and ends at 250 - 60 = 190. */
  check(arcs.x == 250 && arcs.xstart == 310 && arcs.xend == 190, "arc, getarccoords");
  ellipse(400, 300, 0, 360, 80, 30);
  fillellipse(400, 400, 50, 20);
  pieslice(550, 300, 30, 150, 50);
  sector(550, 420, 200, 340, 60, 30);
  setfillstyle(SOLID_FILL, CYAN);
  /* The white circle drawn above around (100, 200) is the border that stops the fill. */
  floodfill(100, 200, WHITE);
  check(getpixel(100, 200) == CYAN, "floodfill");
  putpixel(5, 470, MAGENTA);
  check(getpixel(5, 470) == MAGENTA, "putpixel");

  size = imagesize(0, 0, 99, 99);
  /* 100 pixels need 13 bytes in each of 4 planes, so the size is 6 + 4 * 13 * 100 = 5206. */
  check(size == 6 + 4 * 13 * 100, "imagesize");
  check(imagesize(0, 0, 639, 479) == 0, "imagesize of a block of 64 KB or more");
  block = malloc(size);
  getimage(0, 0, 99, 99, block);
  putimage(500, 380, block, COPY_PUT);
  putimage(500, 380, block, XOR_PUT);
  /* A pixel combined by XOR with its own value is 0, which is BLACK. */
  check(getpixel(550, 430) == BLACK, "putimage XOR_PUT after COPY_PUT");
  putimage(500, 380, block, OR_PUT);
  putimage(500, 380, block, AND_PUT);
  putimage(500, 380, block, NOT_PUT);
  free(block);

  getpalette(&pal);
  check(pal.size == 16 && pal.colors[BROWN] == EGA_BROWN, "getpalette");
  check(getdefaultpalette()->colors[WHITE] == EGA_WHITE, "getdefaultpalette");
  check(getpalettesize() == 16, "getpalettesize");
  setpalette(BLUE, EGA_LIGHTBLUE);
  /* An entry of -1 leaves that colour unchanged, so BLUE keeps the value set just before and GREEN
     alone changes. */
  for (i = 0; i < 16; ++i) pal.colors[i] = -1;
  pal.colors[GREEN] = EGA_LIGHTGREEN;
  setallpalette(&pal);
  getpalette(&pal);
  check(pal.colors[GREEN] == EGA_LIGHTGREEN && pal.colors[BLUE] == EGA_LIGHTBLUE, "setallpalette");
  /* Takes the colour number stored in the palette entry, not the index RED, so pal had to be read
     again after the -1 entries. The intensities sit in the upper six bits of the byte, hence the
     shifts. */
  setrgbpalette(pal.colors[RED], 63 << 2, 32 << 2, 0);

  settextstyle(DEFAULT_FONT, HORIZ_DIR, 2);
  gettextsettings(&text);
  check(text.font == DEFAULT_FONT && text.charsize == 2, "settextstyle, gettextsettings");
  /* The 8 x 8 font at size 2 gives 16 pixels a character, so three are 48 wide. */
  check(textwidth("abc") == 48 && textheight("abc") == 16, "textwidth, textheight");
  {
    /* Past 16 bits the size is still the true one, as C's int holds it. */
    static char wide[4098];
    /* The static array starts zeroed, so its last byte ends the string. 4097 characters of 8
       pixels make 32776, just past 32767. */
    memset(wide, 'W', 4097);
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    check(textwidth(wide) == 32776, "textwidth past 16 bits");
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 2);
  }
  settextjustify(CENTER_TEXT, CENTER_TEXT);
  outtextxy(320, 240, "Every call");
  /* outtext moves the position only for left-justified horizontal text, so the centring has to be
     undone first. Two characters of 16 pixels then move x by 32. */
  settextjustify(LEFT_TEXT, TOP_TEXT);
  moveto(10, 440);
  outtext("ok");
  check(getx() == 10 + 32, "outtext moves the position");
  settextstyle(TRIPLEX_FONT, VERT_DIR, USER_CHAR_SIZE);
  /* Width is scaled by 2/1 and height by 3/2; this applies because the style was set with
     USER_CHAR_SIZE. */
  setusercharsize(2, 1, 3, 2);
  outtextxy(600, 400, "Up");
  /* graphresult clears the error as it returns it, so it is read once, straight after the failing
     call. */
  check(installuserfont("NOSUCH.CHR") < 0 && graphresult() == grFontNotFound, "installuserfont");
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);

  setviewport(100, 100, 300, 200, 1);
  getviewsettings(&view);
  check(view.left == 100 && view.bottom == 200 && view.clip == 1, "getviewsettings");
  clearviewport();
  /* Coordinates are relative to the viewport, so the full screen is restored before the region
     calls. */
  setviewport(0, 0, getmaxx(), getmaxy(), 1);

  regionstore_init();
  check(regionstore_store_region(1, 0, 0, 0, 99, 99, REGIONSTORE_PULL_DOWN), "store_region");
  /* Paints over the stored area, so the recall has something to put back. Its last argument, 1,
     discards the image afterwards. */
  bar(0, 0, 99, 99);
  check(regionstore_recall_region(1, 0, 1) && regionstore_error() == REGIONSTORE_NO_ERROR,
        "recall_region");
  check(!regionstore_flush_slot(99) && regionstore_error() == REGIONSTORE_SLOT_OUT_OF_RANGE,
        "flush_slot out of range");
  check(regionstore_alloc_slot_buffer(1, 100), "alloc_slot_buffer");
  regionstore_set_swap_dir("");
  boxfx_explode_box(200, 150, 440, 330, 5, 4, BOXFX_FROM_CENTRE | (2 << BOXFX_OUTLINE_SHIFT),
                    BLUE, SOLID_FILL, WHITE);

  check(random(10) < 10 && random(0) == 0, "random");
  randomize();
  /* Both conversions share one buffer; && finishes the first comparison before the second itoa
     overwrites it. */
  check(strcmp(itoa(-42, number, 10), "-42") == 0 && strcmp(itoa(255, number, 16), "ff") == 0,
        "itoa");
  check(kbhit(), "kbhit sees the typed key");
  check(getch() == 'q', "getch");
  /* The two reads depend on && going from left to right: an extended key gives 0 first and its
     scan code on the next call. */
  check(getch() == 0 && getch() == 72, "getch: 0, then the scan code");
  clrscr();
  gotoxy(1, 1);
  clreol();
  textcolor(YELLOW | BLINK);
  textbackground(BLUE);
  /* cputs returns the last character written and cprintf the number written: "7]" and the newline
     make 3. */
  check(putch('[') == '[' && cputs("conio") == 'o' && cprintf("%d]\n", 7) == 3, "conio text");
  textcolor(LIGHTGRAY);
  textbackground(BLACK);
  check(ungetch('u') == 'u' && kbhit() && getche() == 'u', "ungetch, getche");
  putch('\n');
  sound(440);
  delay(50);
  nosound();

  setactivepage(0);
  setvisualpage(0);
  check(getactivepage() == 0 && getvisualpage() == 0, "pages");
  /* This 350-line mode has a second page, which the 480-line mode lacks, so the page calls below
     need it. */
  setgraphmode(VGAMED);
  check(getmaxy() == 349, "setgraphmode");
  setactivepage(1);
  setfillstyle(SOLID_FILL, RED);
  /* Drawn on page 1 while page 0 is still shown; setvisualpage then brings it into view. */
  bar(0, 0, 100, 100);
  setvisualpage(1);
  check(getvisualpage() == 1, "setvisualpage");
  graphdefaults();
  cleardevice();
  restorecrtmode();
  /* restorecrtmode went back to text mode, so graphics has to be set again before the last text. */
  setgraphmode(VGAHI);
  outtextxy(10, 10, "done");
  closegraph();
  printf("every call: %d checks\n", checks);
  return failures == 0 ? 0 : 1;
}
