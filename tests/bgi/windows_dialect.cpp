// The Windows dialect's C++ forms: default arguments, bool results and
// references, all inline over the C calls.
#include <graphics.h>
#include <winbgim.h>

#include <cstdio>
#include <type_traits>

// Settled at compile time, because an int result would pass the same run-time conditions
// unnoticed.
static_assert(std::is_same_v<decltype(ismouseclick(WM_LBUTTONDOWN)), bool>);

int main() {
  int failures = 0;
  // Captures by reference, so the count reaches main's return value.
  auto check = [&](bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "windows_dialect.cpp: %s\n", what);
    ++failures;
  };
  const int w = initwindow(200, 100);
  check(w == 0 && getmaxx() == 199, "initwindow's defaults");
  initwindow(50, 40, "db", 0, 0, true);
  check(getactivepage() == 1, "dbflag as a bool");
  int x = 0, y = 0;
  // Both start at 0, so reading -1 afterwards shows that the call wrote through the references.
  getmouseclick(WM_LBUTTONDOWN, x, y);
  check(x == -1 && y == -1, "getmouseclick with references");
  setmousequeuestatus(WM_MOUSEMOVE);
  setcolor(COLOR(1, 2, 3));
  check(getcolor() == COLOR(1, 2, 3), "setcolor with an RGB value");
  writeimagefile("windows_dialect_cpp.png");
  check(graphresult() == grOk, "writeimagefile's defaults");
  readimagefile("windows_dialect_cpp.png");
  check(graphresult() == grOk, "readimagefile's defaults");
  // The last argument, false, picks the page shown instead of the active one.
  writeimagefile("windows_dialect_cpp.png", 0, 0, 10, 10, false);
  check(graphresult() == grOk, "writeimagefile of the page shown");
  std::remove("windows_dialect_cpp.png");
  // The double-buffered window is current here; closing it alone must make w current again.
  closegraph(CURRENT_WINDOW);
  check(getcurrentwindow() == w, "closegraph of one window");
  closegraph();
  return failures == 0 ? 0 : 1;
}
