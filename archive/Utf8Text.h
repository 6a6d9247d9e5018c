#pragma once
// UTF-8 as names and paths hold it.
#include <cstddef>
#include <string>
#include <string_view>

// True when Text is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool IsValidUtf8(std::string_view Text);
// Text with every byte that starts no well-formed sequence replaced by U+FFFD.
std::string RepairUtf8(std::string_view Text);
// The number of characters in well-formed UTF-8 Text.
size_t Utf8Length(std::string_view Text);
// The first Count characters of well-formed UTF-8 Text.
std::string_view Utf8Prefix(std::string_view Text, size_t Count);
