#include "touch/MessageTexts.h"

std::string MessageText(const char* Text, const std::string& FileName) {
  std::string Result = Text;
  if (const size_t At = Result.find("%s"); At != std::string::npos)
    Result.replace(At, 2, FileName);
  return Result;
}
