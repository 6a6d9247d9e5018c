#include <gtest/gtest.h>

#include "cli/TerminalText.h"

TEST(EscapeControls, ShowsControlCharactersAsEscapes) {
  const struct {
    std::string Text, Shown;
  } Cases[] = {
      {"plain/name.txt", "plain/name.txt"},
      {std::string("\0x", 2), "\\x00x"},
      {"\x01\x1f\x20\x7e\x7f", "\\x01\\x1f ~\\x7f"},
      {"csi \xC2\x9B" "2J", "csi \\u009b2J"},          // C1 as UTF-8
      {"\xC2\x80\xC2\x9F\xC2\xA0", "\\u0080\\u009f\xC2\xA0"},  // no-break space stays
      {"b\xC3\xA4r \xE2\x82\xAC", "b\xC3\xA4r \xE2\x82\xAC"},
      {"end \xC2", "end \xC2"},
  };
  for (const auto& C : Cases) EXPECT_EQ(EscapeControls(C.Text), C.Shown);
}
