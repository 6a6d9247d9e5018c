#include <gtest/gtest.h>

#include "archive/StrFuncs.h"
#include "archive/Win32pas.h"

struct TReplaceCase {
  const char *Source, *Pattern, *Replacement, *Expected;
};

TEST(ReplaceString, Cases) {
  const TReplaceCase Cases[] = {
      {"a/b/c", "/", "\\", "a\\b\\c"},
      {"readme.txt", "/", "\\", "readme.txt"},
      {"", "/", "\\", ""},
      {"a/b", "", "\\", "a/b"},
      {"a/b", "/", "/", "a/b"},
      {"abb", "ab", "a", "a"},       // the search starts again at the beginning
      {"//x//", "/", "\\", "\\\\x\\\\"},
      {"aa", "a", "aa", "aaaa"},     // a replacement holding the pattern still ends
  };
  for (const auto& C : Cases)
    EXPECT_EQ(ReplaceString(C.Source, C.Pattern, C.Replacement), C.Expected) << C.Source;
}

TEST(OemToAnsiStr, ConvertsCodePage437To1252) {
  EXPECT_EQ(OemToAnsiStr(""), "");
  EXPECT_EQ(OemToAnsiStr("plain ASCII/name.txt"), "plain ASCII/name.txt");
  EXPECT_EQ(OemToAnsiStr("\x81"), "\xFC");           // u with diaeresis
  EXPECT_EQ(OemToAnsiStr("b\x84r.txt"), "b\xE4r.txt");  // a with diaeresis
  EXPECT_EQ(OemToAnsiStr(std::string("ab\0cd", 5)), "ab");
}
