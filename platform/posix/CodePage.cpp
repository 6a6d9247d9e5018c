#include "platform/CodePage.h"

#include <cstdlib>

#include "platform/posix/CodePageTables.h"

namespace {

// The table STAMPORA_OEM_CODEPAGE names, CP437 when it is unset; nothing for an unknown one.
const TCodePageTable* OemTable() {
  const char* Value = std::getenv("STAMPORA_OEM_CODEPAGE");
  return FindCodePageTable(Value && *Value ? Value : "437");
}

}  // namespace

std::string ConvertOemToUtf8(std::string_view Text) {
  // An unknown setting stops the command line before any name is shown; here it reads as
  // CP437.
  const TCodePageTable* Table = OemTable();
  return DecodeCodePage(Table ? *Table : *FindCodePageTable("437"), Text);
}

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>();
}

// A terminal here takes UTF-8 bytes as they are.
struct TUtf8Console::TState {};
TUtf8Console::TUtf8Console() = default;
TUtf8Console::~TUtf8Console() = default;

std::string UnknownCodePageSetting() {
  if (OemTable()) return {};
  return std::string("STAMPORA_OEM_CODEPAGE=") + std::getenv("STAMPORA_OEM_CODEPAGE");
}
