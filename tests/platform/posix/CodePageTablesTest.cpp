#include <gtest/gtest.h>

#include <iconv.h>

#include <optional>
#include <set>

#include "platform/posix/CodePageTables.h"

namespace {

constexpr const char* Replacement = "\xEF\xBF\xBD";

// The character the C library's iconv makes of Text, as UTF-8, or nothing when Text is no
// whole character.
std::optional<std::string> ByIconv(unsigned Page, const std::string& Text) {
  const iconv_t Cd = iconv_open("UTF-8", ("CP" + std::to_string(Page)).c_str());
  if (Cd == reinterpret_cast<iconv_t>(-1)) {
    ADD_FAILURE() << "iconv has no CP" << Page;
    return std::nullopt;
  }
  std::string Result(16, '\0');
  char* In = const_cast<char*>(Text.data());
  size_t InLeft = Text.size();
  char* Out = Result.data();
  size_t OutLeft = Result.size();
  const bool Whole = iconv(Cd, &In, &InLeft, &Out, &OutLeft) != static_cast<size_t>(-1) && InLeft == 0;
  iconv_close(Cd);
  if (!Whole) return std::nullopt;
  Result.resize(Result.size() - OutLeft);
  return Result;
}

std::string Bytes(std::initializer_list<unsigned> Values) {
  std::string Text;
  for (const unsigned V : Values) Text += static_cast<char>(V);
  return Text;
}

}  // namespace

TEST(CodePageTables, EveryPageTheProgramNames) {
  std::set<unsigned> Numbers;
  for (size_t I = 0; I < CodePageTableCount; ++I) Numbers.insert(CodePageTables[I].Number);
  EXPECT_EQ(Numbers, (std::set<unsigned>{437, 737, 775, 850, 852, 855, 857, 858, 860, 861, 862,
                                         863, 864, 865, 866, 869, 874, 932, 936, 949, 950}));
}

// Every byte alone, and on a double-byte page every lead byte with every byte after it.
TEST(CodePageTables, AsTheCLibrarysIconvDecodes) {
  for (size_t I = 0; I < CodePageTableCount; ++I) {
    const TCodePageTable& Page = CodePageTables[I];
    SCOPED_TRACE("CP" + std::to_string(Page.Number));
    size_t Pairs = 0;
    for (unsigned Lead = 0; Lead < 256; ++Lead) {
      const std::string Alone = Bytes({Lead});
      ASSERT_EQ(DecodeCodePage(Page, Alone), ByIconv(Page.Number, Alone).value_or(Replacement)) << "byte " << Lead;
      if (Page.Bytes[Lead] != LeadByte) continue;
      ASSERT_NE(Page.Pairs, nullptr);
      for (unsigned Trail = 0; Trail < 256; ++Trail) {
        // A pair with no character: its lead byte is replaced, its trail byte read afresh.
        const auto Character = ByIconv(Page.Number, Bytes({Lead, Trail}));
        const std::string Expected =
            Character ? *Character : Replacement + ByIconv(Page.Number, Bytes({Trail})).value_or(Replacement);
        ASSERT_EQ(DecodeCodePage(Page, Bytes({Lead, Trail})), Expected) << "pair " << Lead << " " << Trail;
        Pairs += Character.has_value();
      }
    }
    // A double-byte page that decoded no pair would be a single-byte table in disguise.
    EXPECT_EQ(Page.Pairs != nullptr, Pairs > 1000) << Pairs << " pairs";
  }
}

TEST(CodePageTables, ASettingNamesAPageByNumber) {
  const struct {
    const char* Setting;
    unsigned Number;  // 0: none
  } Cases[] = {
      {"850", 850}, {"CP850", 850}, {"cp932", 932}, {"IBM437", 437}, {"ibm866", 866},     {"", 0},     {"CP", 0},
      {"851", 0},   {"850x", 0},    {"CP-850", 0},  {"UTF-8", 0},    {"NO-SUCH-PAGE", 0}, {" 850", 0},
  };
  for (const auto& C : Cases) {
    const TCodePageTable* Page = FindCodePageTable(C.Setting);
    EXPECT_EQ(Page ? Page->Number : 0, C.Number) << C.Setting;
  }
}
