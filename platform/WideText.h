#pragma once
// The program's UTF-8 text and Windows' UTF-16 forms, for the layers that call the
// system's W functions (the Windows backend only builds it).
#include <string>
#include <string_view>

std::wstring WideFromUtf8(std::string_view Text);
std::string Utf8FromWide(std::wstring_view Text);
