#pragma once
// The program's UTF-8 text and the system's UTF-16 forms: paths go to the W functions,
// so that a path opens whatever the ANSI code page can hold, and however long it is.
#include <string>
#include <string_view>

std::wstring WideFromUtf8(std::string_view Text);
std::string Utf8FromWide(std::wstring_view Text);
// A path for the W file functions: an absolute path too long for MAX_PATH gets the
// "\\?\" form, which the system takes at any length.
std::wstring WidePath(const std::string& Path);
