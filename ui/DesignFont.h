#pragma once
// The font the windows are designed in.
#include <windows.h>

#include "gui/UniqueHandle.h"

// Height in pixels, negative for the height of the characters, as the system takes it.
TUniqueGdiObject<HFONT> DesignFont(int Height);
