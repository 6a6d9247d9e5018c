/*
 * Copies the text as UTF-16 into movable global memory, which SetClipboardData requires, and hands
 * that over between opening and closing the clipboard.
 */
#include "gui/Clipboard.h"

#include <cstring>
#include <stdexcept>

#include "platform/WideText.h"

void SetClipboardText(HWND Owner, const std::string& Text) {
  const std::wstring Wide = WideFromUtf8(Text);
  if (!OpenClipboard(Owner)) throw std::runtime_error("Cannot open clipboard.");
  EmptyClipboard();
  // With the zero: "AB" takes (2 + 1) * 2 = 6 bytes.
  const size_t Size = (Wide.size() + 1) * sizeof(wchar_t);
  const HGLOBAL Memory = GlobalAlloc(GMEM_MOVEABLE, Size);
  if (Memory) {
    std::memcpy(GlobalLock(Memory), Wide.c_str(), Size);
    GlobalUnlock(Memory);
    // The clipboard owns the memory once it took it.
    if (!SetClipboardData(CF_UNICODETEXT, Memory)) GlobalFree(Memory);
  }
  CloseClipboard();
}
