// The rules a window display keeps for its list of windows of the Windows
// dialect, over the display's own screen type (an `int number`, -1 for the one
// kept with no window number). The backend's own step for a window that goes
// is passed in; the list never destroys a screen any other way.
#pragma once

#include <algorithm>
#include <memory>
#include <vector>

namespace gfx::detail::window_list {

template <typename Screen>
using ScreenList = std::vector<std::unique_ptr<Screen>>;

// Closes window n. The last screen is never closed: it loses its number and
// stays for what is current next. A closed current one hands over to the
// front. Returns whether a screen went (and current may have changed).
template <typename Screen, typename DestroyFn>
bool Close(ScreenList<Screen>& screens, Screen*& current, int n, DestroyFn&& destroy) {
  auto it = std::find_if(screens.begin(), screens.end(),
                         [n](const auto& screen) { return screen->number == n; });
  if (it == screens.end()) return false;
  if (screens.size() == 1) {
    (*it)->number = -1;
    return false;
  }
  destroy(**it);
  if (it->get() == current) current = nullptr;
  screens.erase(it);
  if (current == nullptr) current = screens.front().get();
  return true;
}

// Makes window n current; failing that, the last unnumbered one, if any;
// failing both, current stays.
template <typename Screen>
void Choose(ScreenList<Screen>& screens, Screen*& current, int n) {
  for (auto& screen : screens) {
    if (screen->number == n || screen->number < 0) {
      current = screen.get();
      if (screen->number == n) return;
    }
  }
}

// Every screen but the current one goes; that one stays, unnumbered.
template <typename Screen, typename DestroyFn>
void CloseAllButCurrent(ScreenList<Screen>& screens, Screen* current, DestroyFn&& destroy) {
  for (auto& screen : screens) {
    if (screen.get() != current) destroy(*screen);
  }
  std::erase_if(screens, [current](const auto& screen) { return screen.get() != current; });
  current->number = -1;
}

}  // namespace gfx::detail::window_list
