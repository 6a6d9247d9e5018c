#pragma once
// Conversion of 8-bit text from the system's OEM code page to its ANSI code page.
#include <string>

// Converts a zero-terminated text character for character; the result is at most
// as long as the input. Never fails: what cannot be converted stays as the system maps it.
std::string ConvertOemToAnsi(const std::string& Text);
