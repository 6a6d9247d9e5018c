#include "gui/Clipboard.h"

#include <cstring>
#include <stdexcept>

void SetClipboardText(HWND Owner, const std::string& Text) {
  if (!OpenClipboard(Owner)) throw std::runtime_error("Cannot open clipboard.");
  EmptyClipboard();
  const HGLOBAL Memory = GlobalAlloc(GMEM_MOVEABLE, Text.size() + 1);
  if (Memory) {
    std::memcpy(GlobalLock(Memory), Text.c_str(), Text.size() + 1);
    GlobalUnlock(Memory);
    // The clipboard owns the memory once it took it.
    if (!SetClipboardData(CF_TEXT, Memory)) GlobalFree(Memory);
  }
  CloseClipboard();
}
