/*
 * Checks the lookup of a file's small icon and type name in three layers: the system's shared
 * image list, the shell's answer for a name, and the cache that asks the shell once per key.
 * Expected answers come from the running shell or from a type the test registers itself, so they
 * do not depend on what a machine has installed. The cache tests pass in their own lookup
 * function, which lets them count the shell calls.
 */
#include <gtest/gtest.h>

#include "gui/SystemImageList.h"
#include "platform/WideText.h"

TEST(SystemImageList, SharedSmallIcons) {
  const HIMAGELIST Images = SystemSmallImages();
  ASSERT_NE(Images, nullptr);
  // Icon indexes mean something only within one image list, so a second call must give the same
  // handle.
  EXPECT_EQ(SystemSmallImages(), Images);
  int Width = 0, Height = 0;
  ASSERT_TRUE(ImageList_GetIconSize(Images, &Width, &Height));
  EXPECT_EQ(Width, GetSystemMetrics(SM_CXSMICON));
  EXPECT_GT(ImageList_GetImageCount(Images), 0);
}

namespace {

// A file type registered for the test, as an installed program registers its own.
class TRegisteredType {
public:
  // The shell takes two steps: the extension's default value names the type's key, and that key's
  // default value is the text shown to the user.
  TRegisteredType() {
    SetDefault(".stamporatest", "Stampora.TestFile");
    SetDefault("Stampora.TestFile", "Stampora Test Document");
  }
  ~TRegisteredType() {
    RegDeleteTreeA(HKEY_CLASSES_ROOT, ".stamporatest");
    RegDeleteTreeA(HKEY_CLASSES_ROOT, "Stampora.TestFile");
  }

private:
  static void SetDefault(const char* Key, const char* Value) {
    RegSetValueA(HKEY_CLASSES_ROOT, Key, REG_SZ, Value, static_cast<DWORD>(strlen(Value)));
  }
};

}  // namespace

TEST(SystemImageList, ShellAnswersByNameAlone) {
  const TRegisteredType Registered;
  struct TCase {
    const char* Name;
    const char* TypeName;  // nullptr: any non-empty name
  } Cases[] = {
      {"report.stamporatest", "Stampora Test Document"},
      {"no such dir\\REPORT.STAMPORATEST", "Stampora Test Document"},
      {"readme.txt", nullptr},
      {"archive.zip", nullptr},
      {"Makefile", nullptr},
      {"strange.qqqzz", nullptr},
  };
  for (const auto& Case : Cases) {
    const TFileTypeInfo Info = ShellFileType(Case.Name);
    EXPECT_GE(Info.IconIndex, 0) << Case.Name;
    EXPECT_LT(Info.IconIndex, ImageList_GetImageCount(SystemSmallImages())) << Case.Name;
    EXPECT_LE(Info.TypeName.size(), 79u) << Case.Name;
    if (Case.TypeName) EXPECT_EQ(Info.TypeName, Case.TypeName) << Case.Name;
    else EXPECT_FALSE(Info.TypeName.empty()) << Case.Name;
  }
}

TEST(SystemImageList, AFolderNameGetsTheFoldersIconAndType) {
  SHFILEINFOW Folder{};
  // SHGFI_USEFILEATTRIBUTES makes the shell answer from the attribute passed, so no item called
  // "folder" has to exist.
  ASSERT_TRUE(SHGetFileInfoW(L"folder", FILE_ATTRIBUTE_DIRECTORY, &Folder, sizeof Folder,
                             SHGFI_SYSICONINDEX | SHGFI_SMALLICON | SHGFI_TYPENAME | SHGFI_USEFILEATTRIBUTES));
  // A trailing backslash marks a folder, and it outweighs the extension: "a.zip\" gets the
  // folder's icon, "a.zip" another one.
  for (const char* Name : {"META-INF\\", "a.zip\\"}) {
    const TFileTypeInfo Info = ShellFileType(Name);
    EXPECT_EQ(Info.IconIndex, Folder.iIcon) << Name;
    EXPECT_EQ(WideFromUtf8(Info.TypeName), Folder.szTypeName) << Name;
    EXPECT_NE(Info.IconIndex, ShellFileType("a.zip").IconIndex) << Name;
  }
}

TEST(FileTypeCache, KeyIsTheExtension) {
  struct TCase {
    const char *Name, *Key;
  } Cases[] = {{"a.txt", ".txt"},        {"B.TXT", ".txt"},   {"x.tar.gz", ".gz"}, {"Makefile", ""},
               {".profile", ".profile"}, {"abc.", "."},       {"dir.d\\file", ""}, {"c:name", ""},
               {"META-INF\\", "\\"},     {"a.b\\c.d\\", "\\"}};
  for (const auto& Case : Cases) {
    // The key is the lower-cased text from the last dot of the last path part: "x.tar.gz" gives
    // ".gz", while the dot in "dir.d\file" does not count.
    EXPECT_EQ(FileTypeKey(Case.Name), Case.Key) << Case.Name;
    EXPECT_TRUE(HasFileTypeKey(Case.Name, Case.Key)) << Case.Name;
    EXPECT_FALSE(HasFileTypeKey(Case.Name, std::string(Case.Key) + "x")) << Case.Name;
  }
  // Only the name is folded to lower case; a key must come in lower case already.
  EXPECT_FALSE(HasFileTypeKey("a.TXT", ".TXT"));
  EXPECT_FALSE(HasFileTypeKey("a.txt", ".gz"));
}

TEST(FileTypeCache, OneShellCallPerExtension) {
  int Calls = 0;
  TFileTypeCache Cache([&](const std::string& Name) {
    ++Calls;
    return ShellFileType(Name);
  });
  const char* const Names[] = {"a.txt", "b.TXT", "c.zip", "d.txt", "Makefile", "README", "e.zip"};
  for (int Round = 0; Round < 1000; ++Round)
    for (const char* Name : Names) Cache.Find(Name);
  // The seven names share three keys, ".txt", ".zip" and the empty one, so 7,000 finds make three
  // calls.
  EXPECT_EQ(Calls, 3);
  EXPECT_EQ(Cache.Find("x.txt").TypeName, ShellFileType("y.txt").TypeName);
  EXPECT_EQ(Cache.Find("x.txt").IconIndex, ShellFileType("y.txt").IconIndex);
  EXPECT_EQ(Cache.Find("README").IconIndex, ShellFileType("Makefile").IconIndex);
}
