#pragma once
// The OEM code pages the POSIX program decodes by itself, so that it needs no conversion
// modules at run time. The tables are made at build time from the build machine's iconv
// (MakeCodePageTables.cpp); only that program is kept in the sources.
#include <cstddef>
#include <string>
#include <string_view>

// What a byte decodes to when it is no character of its own.
constexpr char16_t NoCharacter = 0xFFFD;
// A byte that starts a pair (double-byte pages only).
constexpr char16_t LeadByte = 0xFFFE;

struct TCodePageTable {
  unsigned Number;        // the Windows code page number
  const char16_t* Bytes;  // 256 entries: a character, NoCharacter or LeadByte
  const char16_t* Pairs;  // double-byte pages: 128 * 256 entries, by (lead - 0x80) * 256 + trail
};

extern const TCodePageTable CodePageTables[];
extern const size_t CodePageTableCount;

// The table a setting names: a number (850), or one with "CP" or "IBM" before it, in any
// case; nothing when it names none of them.
const TCodePageTable* FindCodePageTable(std::string_view Setting);

// Text in Page's encoding as UTF-8: a byte or pair with no character, and a lead byte cut
// off by the end, become U+FFFD.
std::string DecodeCodePage(const TCodePageTable& Page, std::string_view Text);
