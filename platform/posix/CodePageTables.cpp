/*
 * Finds a built-in code page table by its setting and decodes text through it. Each byte, or pair
 * of bytes, becomes one UTF-16 unit, which is then written as UTF-8. Undecodable input never stops
 * the decoding.
 */
#include "platform/posix/CodePageTables.h"

#include <algorithm>
#include <cctype>
#include <charconv>

const TCodePageTable* FindCodePageTable(std::string_view Setting) {
  // At most one prefix is dropped, and only when something follows it: "cp850" becomes "850",
  // while "CP" stays and fails as a number.
  for (const std::string_view Prefix : {"CP", "IBM"}) {
    if (Setting.size() > Prefix.size() && std::equal(Prefix.begin(), Prefix.end(), Setting.begin(), [](char P, char S) {
          return P == std::toupper(static_cast<unsigned char>(S));
        })) {
      Setting.remove_prefix(Prefix.size());
      break;
    }
  }
  unsigned Number = 0;
  const auto [End, Error] = std::from_chars(Setting.data(), Setting.data() + Setting.size(), Number);
  // The whole rest must be digits, so "850x" and an empty setting find nothing.
  if (Error != std::errc() || End != Setting.data() + Setting.size()) return nullptr;
  for (size_t I = 0; I < CodePageTableCount; ++I)
    if (CodePageTables[I].Number == Number) return &CodePageTables[I];
  return nullptr;
}

namespace {

void AppendUtf8(std::string& Out, char16_t C) {
  if (C < 0x80) {
    Out += static_cast<char>(C);
  } else if (C < 0x800) {
    Out += static_cast<char>(0xC0 | (C >> 6));
    Out += static_cast<char>(0x80 | (C & 0x3F));
  } else {
    Out += static_cast<char>(0xE0 | (C >> 12));
    Out += static_cast<char>(0x80 | ((C >> 6) & 0x3F));
    Out += static_cast<char>(0x80 | (C & 0x3F));
  }
}

}  // namespace

std::string DecodeCodePage(const TCodePageTable& Page, std::string_view Text) {
  std::string Result;
  // One input byte yields at most three UTF-8 bytes, so the string never has to grow.
  Result.reserve(Text.size() * 3);
  for (size_t I = 0; I < Text.size(); ++I) {
    const auto Byte = static_cast<unsigned char>(Text[I]);
    char16_t C = Page.Bytes[Byte];
    if (C == LeadByte) {
      // A lead byte whose pair has no character is passed alone, and the next byte is
      // read afresh.
      C = NoCharacter;
      if (I + 1 < Text.size()) {
        // Lead 0x81 with trail 0x40 reads entry 1 * 256 + 64 = 320.
        const char16_t Pair = Page.Pairs[(Byte - 0x80) * 256 + static_cast<unsigned char>(Text[I + 1])];
        if (Pair != NoCharacter) {
          C = Pair;
          ++I;
        }
      }
    }
    AppendUtf8(Result, C);
  }
  return Result;
}
