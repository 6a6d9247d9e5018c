#include "gui/ToolTip.h"

#include <commctrl.h>

namespace {

TOOLINFOA ToolOf(HWND Window, HWND Tool) {
  TOOLINFOA Info{};
  Info.cbSize = sizeof(Info);
  Info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  Info.hwnd = GetParent(Tool) ? GetParent(Tool) : Window;
  Info.uId = reinterpret_cast<UINT_PTR>(Tool);
  return Info;
}

}  // namespace

bool TToolTip::Create(HWND Owner) {
  Window = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                           CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, Owner,
                           nullptr, GetModuleHandleA(nullptr), nullptr);
  return Window != nullptr;
}

void TToolTip::Add(HWND Tool, const char* Text) const {
  TOOLINFOA Info = ToolOf(Window, Tool);
  // The control keeps a copy of the text.
  Info.lpszText = const_cast<char*>(Text);
  SendMessageA(Window, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&Info));
}

std::string TToolTip::Text(HWND Tool) const {
  char Buffer[256] = "";
  TOOLINFOA Info = ToolOf(Window, Tool);
  Info.lpszText = Buffer;
  SendMessageA(Window, TTM_GETTEXTA, sizeof(Buffer), reinterpret_cast<LPARAM>(&Info));
  return Buffer;
}
