#pragma once
#include <string>

// S converted from the system's OEM code page to its ANSI code page; stops at a zero byte.
std::string OemToAnsiStr(const std::string& S);
