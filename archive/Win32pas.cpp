/*
 * Hands the string to ConvertOemToAnsi and returns what it gives.
 */
#include "archive/Win32pas.h"

#include "platform/CodePage.h"

std::string OemToAnsiStr(const std::string& S) { return ConvertOemToAnsi(S); }
