#include <gtest/gtest.h>

#include "cli/NameMatch.h"

TEST(MatchesPattern, Table) {
  const struct {
    const char *Pattern, *Name;
    bool Matches;
  } Cases[] = {
      {"readme.txt", "readme.txt", true},
      {"readme.txt", "Readme.txt", false},  // case counts, as in the touch pass
      {"readme.txt", "readme.txt.bak", false},
      {"readme", "readme.txt", false},
      {"docs/img/a.gif", "docs\\img\\a.gif", true},
      {"docs\\img\\a.gif", "docs\\img\\a.gif", true},
      {"a.gif", "docs\\img\\a.gif", false},  // a root name is not a name in a folder
      {"*.gif", "docs\\img\\a.gif", true},   // "*" crosses separators
      {"docs/*", "docs\\img\\a.gif", true},
      {"docs/*", "readme.txt", false},
      {"*/a.gif", "a.gif", false},
      {"docs/?.gif", "docs\\a.gif", true},
      {"docs/?.gif", "docs\\ab.gif", false},
      {"docs?a.gif", "docs\\a.gif", true},
      {"b?r.txt", "b\xC3\xA4r.txt", true},  // "?" takes a whole character
      {"b??r.txt", "b\xC3\xA4r.txt", false},
      {"b\xC3\xA4r.txt", "b\xC3\xA4r.txt", true},
      {"*.TXT", "a.txt", false},
      {"*", "", true},
      {"", "", true},
      {"", "a", false},
      {"?", "", false},
      {"**", "x", true},
      {"*a*b*", "xaybz", true},
      {"*a*b", "xaybz", false},
      {"a*b*c", "abbbc", true},
      {"a*bc", "abcbc", true},
      {"*x", "xxxxxxxxxxxxxxxxxxxy", false},
      // A folder by its name, with or without the separator that ends it.
      {"docs/", "docs\\", true},
      {"docs", "docs\\", true},
      {"docs", "docs/", true},
      {"docs\\", "docs/", true},
      {"doc?", "docs\\", true},
      {"docs/*", "docs\\", true},
      {"docs//", "docs\\", false},
      {"doc", "docs\\", false},
      {"docs/", "docs", false},
      {"/", "\\", true},
  };
  for (const auto& C : Cases) EXPECT_EQ(MatchesPattern(C.Pattern, C.Name), C.Matches) << C.Pattern << " ~ " << C.Name;
}
