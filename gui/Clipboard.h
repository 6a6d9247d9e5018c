#pragma once
// The clipboard as plain 8-bit text.
#include <windows.h>

#include <string>

// Empties the clipboard and puts Text on it as CF_TEXT with its terminating zero, also
// when Text is empty. Throws std::runtime_error when the clipboard cannot be opened;
// the window procedure reports it.
void SetClipboardText(HWND Owner, const std::string& Text);
