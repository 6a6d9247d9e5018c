#pragma once
// A list view's header as the user meets it: its sort arrows, and a click on a column.
#include <windows.h>

// The header's sort arrow over Column: HDF_SORTUP, HDF_SORTDOWN or 0.
int SortArrow(HWND List, int Column);
// Pressed and released over the middle of the column's header, as the mouse does.
void ClickHeader(HWND List, int Column);
