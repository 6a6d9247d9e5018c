// Window placement kept in the real registry of the test prefix.
#include <gtest/gtest.h>

#include "components/WindowState.h"
#include "tests/support/WindowTesting.h"

namespace {

constexpr char Key[] = "Software\\Brenvik\\Stampora";
const std::string Probe = std::string(Key) + "\\Probe";

class TProbeForm : public TForm {
public:
  explicit TProbeForm(const char* Name = "frmProbe") : TForm(Name) {
    CreateWindowOf(L"TProbeForm", "probe", WS_OVERLAPPEDWINDOW, 0, {100, 120, 500, 420}, nullptr, nullptr);
    ShowWindow(Handle(), SW_SHOWNORMAL);
  }
};

WINDOWPLACEMENT PlacementOf(const TForm& Form) {
  WINDOWPLACEMENT P{};
  P.length = sizeof(P);
  GetWindowPlacement(Form.Handle(), &P);
  return P;
}

void ExpectNormal(const TForm& Form, RECT Expected) {
  const RECT R = PlacementOf(Form).rcNormalPosition;
  EXPECT_EQ(R.left, Expected.left);
  EXPECT_EQ(R.top, Expected.top);
  EXPECT_EQ(R.right, Expected.right);
  EXPECT_EQ(R.bottom, Expected.bottom);
}

void MoveTo(const TForm& Form, RECT Normal, UINT Show = SW_SHOWNORMAL) {
  WINDOWPLACEMENT P = PlacementOf(Form);
  P.rcNormalPosition = Normal;
  P.showCmd = Show;
  SetWindowPlacement(Form.Handle(), &P);
}

DWORD ReadDword(const std::string& Path, const char* Name, DWORD* Type = nullptr) {
  DWORD Value = 0xDEADBEEF, Size = sizeof(Value);
  RegGetValueA(HKEY_CURRENT_USER, Path.c_str(), Name, RRF_RT_ANY, Type, &Value, &Size);
  return Value;
}

class WindowState : public ::testing::Test {
protected:
  void SetUp() override { DeleteSettings(); }
  void TearDown() override { DeleteSettings(); }
};

TEST_F(WindowState, SavesTheNormalRectangleAndShowCommandAsDwords) {
  TProbeForm Form;
  MoveTo(Form, {-20, 30, 380, 330});
  ASSERT_TRUE(SaveWindowState(Key, Form));
  const struct {
    const char* Name;
    DWORD Value;
  } Values[] = {
      {"Left", static_cast<DWORD>(-20)}, {"Top", 30}, {"Width", 400}, {"Height", 300}, {"Window state", SW_SHOWNORMAL}};
  for (const auto& V : Values) {
    DWORD Type = 0;
    EXPECT_EQ(ReadDword(Probe, V.Name, &Type), V.Value) << V.Name;
    EXPECT_EQ(Type, static_cast<DWORD>(REG_DWORD)) << V.Name;
  }
}

TEST_F(WindowState, RestoreGivesBackWhatWasSaved) {
  const struct {
    RECT Normal;
    UINT Show;
  } Cases[] = {{{10, 20, 410, 320}, SW_SHOWNORMAL}, {{50, 60, 350, 260}, SW_SHOWMAXIMIZED}};
  for (const auto& C : Cases) {
    TProbeForm Form;
    MoveTo(Form, C.Normal, C.Show);
    ASSERT_TRUE(SaveWindowState(Key, Form));
    MoveTo(Form, {200, 200, 300, 300});
    ASSERT_TRUE(RestoreWindowState(Key, Form));
    ExpectNormal(Form, C.Normal);
    EXPECT_EQ(PlacementOf(Form).showCmd, C.Show);
    EXPECT_EQ(IsZoomed(Form.Handle()) != FALSE, C.Show == SW_SHOWMAXIMIZED);
  }
}

TEST_F(WindowState, MissingKeyLeavesTheWindowAndCreatesNothing) {
  TProbeForm Form;
  MoveTo(Form, {10, 20, 410, 320});
  EXPECT_TRUE(RestoreWindowState(Key, Form));
  ExpectNormal(Form, {10, 20, 410, 320});
  EXPECT_FALSE(KeyExists(Key));
}

TEST_F(WindowState, ValuesThatCannotBeReadKeepTheWindowsOwn) {
  TProbeForm Form;
  // Only "Left" usable: the window moves sideways and keeps its size.
  MoveTo(Form, {10, 20, 410, 320});
  WriteSettingDword(Probe, "Left", 70);
  WriteSettingString(Probe, "Width", "800");
  EXPECT_TRUE(RestoreWindowState(Key, Form));
  ExpectNormal(Form, {70, 20, 470, 320});
  EXPECT_EQ(PlacementOf(Form).showCmd, static_cast<UINT>(SW_SHOWNORMAL));
}

TEST_F(WindowState, TheSubKeyIsTheNameWithoutItsPrefix) {
  const struct {
    const char* Name;
    std::string Path;
  } Cases[] = {
      {"frmMain", std::string(Key) + "\\Main"}, {"frmAbout", std::string(Key) + "\\About"}, {"frm", std::string(Key)}};
  for (const auto& C : Cases) {
    DeleteSettings();
    TProbeForm Form(C.Name);
    MoveTo(Form, {1, 2, 303, 404});
    ASSERT_TRUE(SaveWindowState(Key, Form)) << C.Name;
    EXPECT_EQ(ReadDword(C.Path, "Width"), 302u) << C.Name;
  }
}

}  // namespace
