#include "platform/CodePage.h"

#include <windows.h>

#include <vector>

std::string ConvertOemToAnsi(const std::string& Text) {
  std::vector<char> Buffer(Text.size() + 1);
  Buffer[0] = '\0';
  OemToCharA(Text.c_str(), Buffer.data());
  return std::string(Buffer.data());
}
