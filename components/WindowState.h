#pragma once
// A form's window placement kept between runs under Key\<form name from its 4th
// character> in the current user's hive: normal rectangle as "Left", "Top", "Width",
// "Height" and the show command as "Window state", all REG_DWORD. Width and height are
// kept in 96-DPI units; the position in the screen's pixels, which no DPI changes.
#include <string>

#include "gui/Form.h"

// True when all five values were written.
bool SaveWindowState(const std::string& Key, const TForm& Form);
// True also when nothing is stored (the window is left alone); a value that is missing
// or not a REG_DWORD keeps the window's current one.
bool RestoreWindowState(const std::string& Key, const TForm& Form);
