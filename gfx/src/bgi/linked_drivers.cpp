// The driver and font registration calls. Nothing is loaded here: the classic
// library's linked-in drivers and fonts are symbols that name a number.
#include "gfx/graph.h"
#include "gfx/program.h"
#include "gfx/text.h"
#include "graphics.h"

extern "C" {

// Never called: their addresses say which driver or font a program means.
void CGA_driver(void) {}
void EGAVGA_driver(void) {}
void IBM8514_driver(void) {}
void Herc_driver(void) {}
void ATT_driver(void) {}
void PC3270_driver(void) {}
void triplex_font(void) {}
void small_font(void) {}
void sansserif_font(void) {}
void gothic_font(void) {}

int registerbgidriver(void (*driver)(void)) {
  gfx::StartPlatform();
  int16_t number = -1;
  if (driver == CGA_driver) number = CGA;
  if (driver == EGAVGA_driver) number = VGA;
  if (driver == IBM8514_driver) number = IBM8514;
  if (driver == Herc_driver) number = HERCMONO;
  if (driver == ATT_driver) number = ATT400;
  if (driver == PC3270_driver) number = PC3270;
  return gfx::RegisterBgiDriver(number);
}

int installuserdriver(const char* name, int (* /*detect*/)(void)) {
  gfx::StartPlatform();
  return gfx::InstallUserDriver(name != nullptr ? name : "");
}

int registerbgifont(void (*font)(void)) {
  gfx::StartPlatform();
  int16_t number = -1;
  if (font == triplex_font) number = TRIPLEX_FONT;
  if (font == small_font) number = SMALL_FONT;
  if (font == sansserif_font) number = SANS_SERIF_FONT;
  if (font == gothic_font) number = GOTHIC_FONT;
  return gfx::RegisterBgiFont(number);
}

unsigned setgraphbufsize(unsigned bufsize) {
  gfx::StartPlatform();
  return gfx::SetGraphBufSize(static_cast<uint16_t>(bufsize));
}

}  // extern "C"
