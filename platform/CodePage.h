#pragma once
// Conversion of 8-bit text from the system's OEM code page (entry names as ZIP files store
// them) to the code pages the rest of the system shows or reads text in.
#include <string>

// Converts a zero-terminated text character for character; the result is at most
// as long as the input. Never fails: what cannot be converted stays as the system maps it.
std::string ConvertOemToAnsi(const std::string& Text);

// The same text as UTF-8, for documents that must be UTF-8 whatever the system uses.
std::string ConvertOemToUtf8(const std::string& Text);
// The same text for the terminal: UTF-8 on POSIX, the console's output code page on Windows.
std::string ConvertOemToConsole(const std::string& Text);
// A program argument (UTF-8 on POSIX, the ANSI code page on Windows) as UTF-8.
std::string ConvertArgumentToUtf8(const std::string& Text);
