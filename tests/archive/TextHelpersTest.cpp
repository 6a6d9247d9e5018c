#include <gtest/gtest.h>

#include "archive/StrFuncs.h"
#include "platform/CodePage.h"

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
      {"abb", "ab", "a", "a"},  // the search starts again at the beginning
      {"//x//", "/", "\\", "\\\\x\\\\"},
      {"aa", "a", "aa", "aaaa"},  // a replacement holding the pattern still ends
  };
  for (const auto& C : Cases) EXPECT_EQ(ReplaceString(C.Source, C.Pattern, C.Replacement), C.Expected) << C.Source;
}

TEST(CodePage, OemNamesAsUtf8) {
  const struct {
    const char *Oem, *Utf8;
  } Cases[] = {
      {"", ""},
      {"plain ASCII\\name.txt", "plain ASCII\\name.txt"},
      {"b\x84r.txt", "b\xC3\xA4r.txt"},  // a with diaeresis
      {"\x81", "\xC3\xBC"},              // u with diaeresis
      {"\xB0", "\xE2\x96\x91"},          // light shade, beyond Latin-1
  };
  for (const auto& C : Cases) EXPECT_EQ(ConvertOemToUtf8(C.Oem), C.Utf8) << C.Oem;
}
