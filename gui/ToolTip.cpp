/*
 * Wraps one system tool tip control, which finds its tools by window handle. Adding a text and
 * reading it back both describe the tool through the same helper.
 */
#include "gui/ToolTip.h"

#include <commctrl.h>

#include <iterator>

#include "platform/WideText.h"

namespace {

TOOLINFOW ToolOf(HWND Window, HWND Tool) {
  TOOLINFOW Info{};
  Info.cbSize = sizeof(Info);
  Info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  // The control matches a tool by hwnd and uId together, so Add and Text must arrive at the same
  // pair. A tool without a parent falls back on the tip window.
  Info.hwnd = GetParent(Tool) ? GetParent(Tool) : Window;
  Info.uId = reinterpret_cast<UINT_PTR>(Tool);
  return Info;
}

}  // namespace

bool TToolTip::Create(HWND Owner) {
  Window =
      CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                      CW_USEDEFAULT, CW_USEDEFAULT, Owner, nullptr, GetModuleHandleW(nullptr), nullptr);
  return Window != nullptr;
}

void TToolTip::Add(HWND Tool, const char* Text) const {
  TOOLINFOW Info = ToolOf(Window, Tool);
  // The control keeps a copy of the text.
  std::wstring Wide = WideFromUtf8(Text);
  Info.lpszText = Wide.data();
  SendMessageW(Window, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&Info));
}

std::string TToolTip::Text(HWND Tool) const {
  // It starts empty, so a tool the control does not know reads as no text.
  wchar_t Buffer[256] = L"";
  TOOLINFOW Info = ToolOf(Window, Tool);
  Info.lpszText = Buffer;
  SendMessageW(Window, TTM_GETTEXTW, std::size(Buffer), reinterpret_cast<LPARAM>(&Info));
  return Utf8FromWide(Buffer);
}
