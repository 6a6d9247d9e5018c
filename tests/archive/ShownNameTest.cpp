#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "archive/Archives.h"
#include "archive/ShownName.h"
#include "archive/ZipRecords.h"
#include "platform/CodePage.h"
#include "tests/support/ExtraFields.h"
#include "tests/support/ZipBuilder.h"

namespace {

const std::string Cafe = "caf\xC3\xA9";  // UTF-8

std::string Shown(const std::string& Stored, uint16_t Flags, const TBytes& Extra = {}) {
  return ShownName(Stored, Flags, Extra.data(), Extra.size());
}

}  // namespace

TEST(ShownName, ReadsWhatTheArchiveSays) {
  const struct {
    const char* What;
    std::string Stored;
    uint16_t Flags;
    TBytes Extra;
    std::string Expected;
  } Cases[] = {
      {"plain ASCII", "docs/readme.txt", 0, {}, "docs\\readme.txt"},
      {"flag bit 11", "docs/" + Cafe, FlagUtf8Name, {}, "docs\\" + Cafe},
      {"flag bit 11 beats the OEM reading of the same bytes", "\xC3\xA9", FlagUtf8Name, {}, "\xC3\xA9"},
      {"Unicode Path field with its CRC", "caf\x82", 0, UnicodePath("caf\x82", "x/" + Cafe), "x\\" + Cafe},
      {"Unicode Path field beside other fields", "caf?", 0, UT(1, {0}) + UnicodePath("caf?", Cafe), Cafe},
      {"Unicode Path field of another name", "caf\x82", 0, UnicodePath("cafe", "wrong"), "caf\xC3\xA9"},
      {"Unicode Path field of another version", "caf\x82", 0, UnicodePath("caf\x82", "wrong", 2), "caf\xC3\xA9"},
      {"Unicode Path field cut short", "cafe", 0, SubField(UnicodePathTag, {1, 0}), "cafe"},
      {"flag bit 11 before the field", Cafe, FlagUtf8Name, UnicodePath(Cafe, "wrong"), Cafe},
      {"unflagged UTF-8", "\xCE\xB1\xCE\xB2/\xD0\xB6.txt", 0, {}, "\xCE\xB1\xCE\xB2\\\xD0\xB6.txt"},
      {"invalid UTF-8 read as CP437", "b\x84r \xC9\xCD\xBB", 0, {}, "b\xC3\xA4r \xE2\x95\x94\xE2\x95\x90\xE2\x95\x97"},
      {"overlong UTF-8 is no UTF-8", "\xC0\xAF", 0, {}, "\xE2\x94\x94\xC2\xBB"},
      {"flagged bytes that do not decode",
       "a\xFF"
       "b\xE2\x82",
       FlagUtf8Name,
       {},
       "a\xEF\xBF\xBD"
       "b\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"a zero byte ends the name", std::string("ab\0cd", 5), 0, {}, "ab"},
  };
  for (const auto& C : Cases) EXPECT_EQ(Shown(C.Stored, C.Flags, C.Extra), C.Expected) << C.What;
}

#ifndef _WIN32
// Windows takes the OEM code page from the user's locale.
namespace {
// Sets an environment variable for the life of the object.
class TEnvironment {
public:
  TEnvironment(const char* Name, const char* Value) : Name(Name) {
    if (const char* Old = std::getenv(Name)) Previous = Old;
    Set(Value);
  }
  ~TEnvironment() { Set(Previous ? Previous->c_str() : nullptr); }

private:
  const char* Name;
  std::optional<std::string> Previous;
  void Set(const char* Value) { Value ? setenv(Name, Value, 1) : unsetenv(Name); }
};

}  // namespace

// The command line's form: "/" as stored, and past a zero byte; beyond ASCII too.
TEST(ShownName, TheCommandLinesForm) {
  const TNameForm Form{.Separator = '/', .Whole = true};
  EXPECT_EQ(ShownName("docs/a.txt", 0, nullptr, 0, Form), "docs/a.txt");
  EXPECT_EQ(ShownName(std::string("a\0b/c", 5), 0, nullptr, 0, Form), std::string("a\0b/c", 5));
  EXPECT_EQ(ShownName(std::string("a\0b/c", 5), 0, nullptr, 0), "a");
  EXPECT_EQ(ShownName("d/" + Cafe + std::string("\0x", 2), 0x800, nullptr, 0, Form),
            "d/" + Cafe + std::string("\0x", 2));
  EXPECT_EQ(ShownName("d/" + Cafe, 0x800, nullptr, 0), "d\\" + Cafe);
}

TEST(ShownName, OemCodePageSetting) {
  const TEnvironment Cp850("STAMPORA_OEM_CODEPAGE", "850");
  EXPECT_EQ(Shown("\xD5", 0), "\xC4\xB1");  // dotless i in CP850, a box corner in CP437
  const TEnvironment Cp932("STAMPORA_OEM_CODEPAGE", "CP932");
  EXPECT_EQ(Shown("\x83\x5C"
                  "/\x95\x5C.txt",
                  0),
            "\xE3\x82\xBD\\\xE8\xA1\xA8.txt");    // ソ\表.txt
  EXPECT_EQ(Shown("a\x83", 0), "a\xEF\xBF\xBD");  // a lead byte without its trail byte
}
#endif

// A CP932 name whose trail bytes are 0x5C, the byte of "\": the analysis sees the
// characters, not the bytes. Windows takes code page 932 from a Japanese user locale (the
// suite runs this once so).
TEST(AnalyzeName, DoubleByteTrailIsNoSeparator) {
#ifndef _WIN32
  const TEnvironment Cp932("STAMPORA_OEM_CODEPAGE", "932");
#endif
  if (ConvertOemToUtf8("\x83\x5C") != "\xE3\x82\xBD") GTEST_SKIP() << "the OEM code page is not 932";
  TZIPFile E;
  E.FileName = Shown("\x83\x5C\x83\x5C.\x95\x5C", 0);  // ソソ.表
  AnalyzeName(E);
  EXPECT_FALSE(E.HasPath);
  EXPECT_FALSE(E.LongName);
  EXPECT_EQ(E.ShortName, "\xE3\x82\xBD\xE3\x82\xBD");
  EXPECT_EQ(E.ShortExt, "\xE8\xA1\xA8");
  EXPECT_EQ(Shown("\x95\x5C/\x83\x5C.txt", 0), "\xE8\xA1\xA8\\\xE3\x82\xBD.txt");  // 表\ソ.txt
}
