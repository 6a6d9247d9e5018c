#include <gtest/gtest.h>

#include "gui/Registry.h"

namespace {

const std::string Root = "Software\\Brenvik\\StamporaTests";
const std::string Path = Root + "\\Registry\\Nested";

class RegistryKey : public testing::Test {
protected:
  void SetUp() override { RegDeleteTreeA(HKEY_CURRENT_USER, Root.c_str()); }
  void TearDown() override { RegDeleteTreeA(HKEY_CURRENT_USER, Root.c_str()); }

  static void SetRaw(TRegistryKey& Key, const char* Name, DWORD Type, const void* Data, DWORD Size) {
    ASSERT_EQ(RegSetValueExA(Key.Handle(), Name, 0, Type, static_cast<const BYTE*>(Data), Size), ERROR_SUCCESS);
  }
};

}  // namespace

TEST_F(RegistryKey, OpeningAMissingKeyCreatesNothing) {
  EXPECT_FALSE(TRegistryKey::OpenCurrentUser(Path));
  HKEY Key = nullptr;
  EXPECT_NE(RegOpenKeyExA(HKEY_CURRENT_USER, Root.c_str(), 0, KEY_READ, &Key), ERROR_SUCCESS);
}

TEST_F(RegistryKey, WrittenValuesReadBack) {
  {
    auto Key = TRegistryKey::CreateCurrentUser(Path);
    ASSERT_TRUE(Key);
    EXPECT_TRUE(Key->WriteString("Sizes", "120,80"));
    EXPECT_TRUE(Key->WriteString("Empty", ""));
    EXPECT_TRUE(Key->WriteInteger("Left", -42));
    EXPECT_TRUE(Key->WriteInteger("Big", 2147483647));
  }
  auto Key = TRegistryKey::OpenCurrentUser(Path);
  ASSERT_TRUE(Key);
  EXPECT_EQ(Key->ReadString("Sizes"), "120,80");
  EXPECT_EQ(Key->ReadString("Empty"), "");
  EXPECT_EQ(Key->ReadInteger("Left"), -42);
  EXPECT_EQ(Key->ReadInteger("Big"), 2147483647);
  EXPECT_FALSE(Key->WriteString("Sizes", "1")) << "opened for reading only";
}

TEST_F(RegistryKey, ValuesOfAnotherTypeAreNotRead) {
  auto Key = TRegistryKey::CreateCurrentUser(Path);
  ASSERT_TRUE(Key);
  const DWORD Four = 4;
  const char Text[] = "100";
  SetRaw(*Key, "Dword", REG_DWORD, &Four, sizeof Four);
  SetRaw(*Key, "String", REG_SZ, Text, sizeof Text);
  SetRaw(*Key, "Expand", REG_EXPAND_SZ, Text, sizeof Text);
  SetRaw(*Key, "Binary", REG_BINARY, &Four, sizeof Four);
  SetRaw(*Key, "Short", REG_DWORD, &Four, 2);
  SetRaw(*Key, "Unended", REG_SZ, Text, 3);  // stored without its zero
  struct TCase {
    const char* Name;
    std::optional<std::string> AsString;
    std::optional<int32_t> AsInteger;
  } Cases[] = {
      {"Dword", std::nullopt, 4},
      {"String", "100", std::nullopt},
      {"Expand", std::nullopt, std::nullopt},
      {"Binary", std::nullopt, std::nullopt},
      {"Short", std::nullopt, std::nullopt},
      {"Unended", "100", std::nullopt},
      {"Missing", std::nullopt, std::nullopt},
  };
  for (const auto& Case : Cases) {
    EXPECT_EQ(Key->ReadString(Case.Name), Case.AsString) << Case.Name;
    EXPECT_EQ(Key->ReadInteger(Case.Name), Case.AsInteger) << Case.Name;
  }
}

TEST_F(RegistryKey, WritingReplacesAValueOfAnotherType) {
  auto Key = TRegistryKey::CreateCurrentUser(Path);
  ASSERT_TRUE(Key);
  ASSERT_TRUE(Key->WriteString("Width", "wide"));
  EXPECT_TRUE(Key->WriteInteger("Width", 600));
  EXPECT_EQ(Key->ReadInteger("Width"), 600);
  EXPECT_EQ(Key->ReadString("Width"), std::nullopt);
}
