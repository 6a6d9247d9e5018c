#pragma once
// The clipboard as text.
#include <windows.h>

#include <string>

// Empties the clipboard and puts the UTF-8 Text on it as CF_UNICODETEXT with its
// terminating zero, also when Text is empty; the system offers the other text formats
// from it. Throws std::runtime_error when the clipboard cannot be opened; the window
// procedure reports it.
void SetClipboardText(HWND Owner, const std::string& Text);
