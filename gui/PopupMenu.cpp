/*
 * Gives each item the count of handlers so far as its id, which leads back to the handler once the
 * menu returns the choice.
 */
#include "gui/PopupMenu.h"

#include "platform/WideText.h"

TPopupMenu::TPopupMenu() : Menu(CreatePopupMenu()) {}

void TPopupMenu::Add(const char* Caption, std::function<void()> OnClick, bool Default, bool Enabled) {
  Handlers.push_back(std::move(OnClick));
  // Ids start at 1, because TrackPopupMenu returns 0 when nothing is chosen.
  const UINT Id = static_cast<UINT>(Handlers.size());
  AppendMenuW(Menu.Get(), MF_STRING | (Enabled ? MF_ENABLED : MF_GRAYED), Id, WideFromUtf8(Caption).c_str());
  if (Default) SetMenuDefaultItem(Menu.Get(), Id, FALSE);
}

void TPopupMenu::Popup(HWND Owner, POINT Where) const {
  const UINT Id =
      TrackPopupMenu(Menu.Get(), TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_LEFTALIGN, Where.x, Where.y, 0, Owner, nullptr);
  if (Id > 0 && Id <= Handlers.size() && Handlers[Id - 1]) Handlers[Id - 1]();
}
