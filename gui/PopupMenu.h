#pragma once
// A context menu that owns its items' click handlers and runs the chosen one itself, so
// its owner needs no WM_COMMAND branch for it.
#include <windows.h>

#include <functional>
#include <vector>

#include "gui/UniqueHandle.h"

class TPopupMenu {
public:
  TPopupMenu();

  // Appends an item; the default item is drawn bold, a disabled one greyed and not chosen.
  void Add(const char* Caption, std::function<void()> OnClick, bool Default = false, bool Enabled = true);
  HMENU Handle() const { return Menu.Get(); }
  // Shows the menu at Where (screen coordinates) for Owner and runs the chosen item's
  // handler once the menu has closed.
  void Popup(HWND Owner, POINT Where) const;

private:
  TUniqueMenu Menu;
  // By command id less one.
  std::vector<std::function<void()>> Handlers;
};
