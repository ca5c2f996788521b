// A Turbo C++-style program: the old header names, the standard names without
// std::, and the Windows ports' name for graphics.h.
#include <fstream.h>
#include <iomanip.h>
#include <iostream.h>
#include <winbgim.h>

int main() {
  int driver = DETECT;
  int mode = 0;
  initgraph(&driver, &mode, "");
  setcolor(YELLOW);
  line(0, 0, getmaxx(), getmaxy());
  ofstream out("turbo.txt");
  out << setw(5) << getmaxx() << endl;
  cout << "turbo " << setfill('0') << setw(3) << getpixel(1, 1) << endl;
  closegraph();
  return 0;
}
