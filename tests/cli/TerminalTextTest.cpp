#include <gtest/gtest.h>

#include "cli/TerminalText.h"

TEST(EscapeControls, ShowsControlCharactersAsEscapes) {
  const struct {
    std::string Text, Shown;
  } Cases[] = {
      {"plain/name.txt", "plain/name.txt"},
      {std::string("\0x", 2), "\\x00x"},
      {"\x01\x1f\x20\x7e\x7f", "\\x01\\x1f ~\\x7f"},
      {"csi \xC2\x9B"
       "2J",
       "csi \\u009b2J"},                                       // C1 as UTF-8
      {"\xC2\x80\xC2\x9F\xC2\xA0", "\\u0080\\u009f\xC2\xA0"},  // no-break space stays
      {"b\xC3\xA4r \xE2\x82\xAC", "b\xC3\xA4r \xE2\x82\xAC"},
      {"end \xC2", "end \xC2"},
      // A right-to-left override makes "invoice<RLO>txt.exe" show as "invoiceexe.txt".
      {"invoice\xE2\x80\xAEtxt.exe", "invoice\\u202etxt.exe"},
      {"\xE2\x80\xAA\xE2\x80\xAD\xE2\x81\xA6\xE2\x81\xA9", "\\u202a\\u202d\\u2066\\u2069"},
      {"line\xE2\x80\xA8para\xE2\x80\xA9", "line\\u2028para\\u2029"},
      {"\xEF\xBB\xBFzero\xE2\x80\x8Bwidth\xE2\x80\x8F\xD8\x9C", "\\ufeffzero\\u200bwidth\\u200f\\u061c"},
      // The joiners stay: scripts and emoji need them.
      {"\xE2\x80\x8C\xE2\x80\x8D", "\xE2\x80\x8C\xE2\x80\x8D"},
      {"cut \xE2\x80", "cut \xE2\x80"},
  };
  for (const auto& C : Cases) EXPECT_EQ(EscapeControls(C.Text), C.Shown);
}

// A stored backslash is doubled, so a stored "\x1b" and a stored ESC show apart.
TEST(EscapeName, DoublesBackslashes) {
  const struct {
    std::string Text, Shown;
  } Cases[] = {
      {"plain/name.txt", "plain/name.txt"}, {"\\x1b", "\\\\x1b"},          {"\x1b", "\\x1b"},
      {"dos\\path\\", "dos\\\\path\\\\"},   {"\\\x1b\\", "\\\\\\x1b\\\\"},
  };
  for (const auto& C : Cases) {
    EXPECT_EQ(EscapeName(C.Text, '/'), C.Shown) << C.Text;
    // Where "\\" stands between folders, it is one.
    EXPECT_EQ(EscapeName(C.Text, '\\'), EscapeControls(C.Text)) << C.Text;
  }
}
