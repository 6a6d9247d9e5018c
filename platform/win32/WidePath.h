#pragma once
// Paths go to the W functions, so that a path opens whatever the ANSI code page can hold,
// and however long it is.
#include <optional>
#include <string>

#include "platform/WideText.h"

// A path for the W file functions: an absolute path too long for MAX_PATH gets the
// "\\?\" form, which the system takes at any length.
std::wstring WidePath(const std::string& Path);

// Path made absolute against the current folder by the system, or nothing when it cannot say.
std::optional<std::wstring> FullWidePath(const std::wstring& Path);
