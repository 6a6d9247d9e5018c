/*
 * Checks that only an extension at the very end of a name counts, whatever its case here:
 * "lib/app.JAR" passes, while "dir.jar/file" and a bare "zip" do not.
 */
#include <gtest/gtest.h>

#include "archive/ZipBasedFormats.h"

TEST(ZipBasedFormats, ExtensionTable) {
  const struct {
    const char* Name;
    bool Known;
  } Cases[] = {
      {"a.zip", true},       {"lib/app.JAR", true},   {"pkg-1.0-py3-none-any.whl", true},
      {"report.docx", true}, {"x.tar.gz", false},     {"zip", false},
      {"notes.txt", false},  {"dir.jar/file", false}, {"dir\\.odt", true},
      {"a.", false},
  };
  for (const auto& C : Cases) EXPECT_EQ(HasZipBasedExtension(C.Name), C.Known) << C.Name;
  EXPECT_EQ(ZipBasedExtensions().front(), "zip");
}
