#pragma once
// Where text really draws: an antialiased glyph can reach a pixel or more past the width
// the font's metrics give (Wine's substitute for "MS Sans Serif" does at most sizes).
#include <windows.h>

#include <string>

// How far right and down Text reaches, as DrawTextW with Format inks it in Font from the
// top left corner: one past the last column and row it sets a pixel in; 0 by 0 for no ink.
SIZE InkedExtent(HFONT Font, const std::wstring& Text, UINT Format);
