/* A classic program that calls Win32 itself, as many written for Windows do:
   windows.h beside graphics.h, Sleep, GetAsyncKeyState and GetActiveWindow,
   which names the BGI window while graphics is open, and MessageBox owned by
   it. Prints the active window's title and what the message box returned,
   then waits for a key. */
#include <windows.h>
#include <conio.h>
#include <graphics.h>
#include <stdio.h>

int main(void) {
  int gd = DETECT, gm = 0;
  char title[128] = "";
  HWND active;
  initgraph(&gd, &gm, "");
  setcolor(WHITE);
  outtextxy(10, 10, "Win32 calls");
  Sleep(20);
  (void)GetAsyncKeyState(VK_ESCAPE);
  active = GetActiveWindow();
  if (active != NULL) GetWindowTextA(active, title, sizeof title);
  printf("active: %s\n", active != NULL ? title : "(none)");
  fflush(stdout);
  printf("message box: %d\n", MessageBoxA(active, "Hello from graphics.h", "win32_calls says",
                                           MB_OK));
  fflush(stdout);
  getch();
  closegraph();
  return active == NULL;
}
