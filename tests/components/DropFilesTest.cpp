// The two drop targets with real WM_DROPFILES messages.
#include <gtest/gtest.h>

#include <stdexcept>

#include "components/DropFiles.h"
#include "gui/Form.h"
#include "tests/support/WindowTesting.h"

namespace {

class THost : public TForm {
public:
  THost() : TForm("frmHost") {
    CreateWindowOf(L"THost", "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, {0, 0, 400, 300}, nullptr, nullptr);
  }
};

struct TDrops {
  int Calls = 0;
  std::vector<std::string> Files;
  POINT Point{};
  TDropFilesEvent Handler() {
    return [this](const std::vector<std::string>& Dropped, const POINT& At) {
      ++Calls;
      Files = Dropped;
      Point = At;
    };
  }
};

// The panel and the list, behind one face.
struct TTarget {
  const char* Kind;
  HWND Window;
  TFileDropTarget& Members;
  std::function<void(bool)> SetAcceptFiles;
};

class DropFiles : public ::testing::Test {
protected:
  DropFiles() {
    Panel.Create(Host.Handle(), 1, {0, 0, 200, 100});
    List.Create(Host.Handle(), 2, 0, 100, 200, 100);
  }
  std::vector<TTarget> Targets() {
    return {{"panel", Panel.Handle(), Panel, [this](bool V) { Panel.SetAcceptFiles(V); }},
            {"list", List.Handle(), List, [this](bool V) { List.SetAcceptFiles(V); }}};
  }
  THost Host;
  TDropFilesPanel Panel;
  TDropFilesListView List;
};

bool RegisteredForDrops(HWND Window) { return GetWindowLongA(Window, GWL_EXSTYLE) & WS_EX_ACCEPTFILES; }

TEST_F(DropFiles, HandsTheNamesInTheShellsOrderAndTheDropPoint) {
  for (TTarget& T : Targets()) {
    TDrops Seen;
    EXPECT_FALSE(T.Members.AcceptFiles());
    T.Members.OnDropFiles = Seen.Handler();
    T.SetAcceptFiles(true);
    EXPECT_TRUE(RegisteredForDrops(T.Window)) << T.Kind;
    const std::vector<std::string> Names = {"C:\\b\\second.zip", "C:\\a\\first.zip", "C:\\a folder"};
    EXPECT_TRUE(DropOnto(T.Window, Names, {17, 23})) << T.Kind;
    EXPECT_EQ(Seen.Calls, 1) << T.Kind;
    EXPECT_EQ(Seen.Files, Names) << T.Kind;
    EXPECT_EQ(Seen.Point.x, 17) << T.Kind;
    EXPECT_EQ(Seen.Point.y, 23) << T.Kind;

    // A drop without names still reaches the handler. (The shell's list cannot tell no
    // name from one empty name, so it may report that one.)
    EXPECT_TRUE(DropOnto(T.Window, {}));
    EXPECT_EQ(Seen.Calls, 2) << T.Kind;
    EXPECT_LE(Seen.Files.size(), 1u) << T.Kind;
    for (const std::string& Name : Seen.Files) EXPECT_EQ(Name, "") << T.Kind;
  }
}

TEST_F(DropFiles, DropNotProcessedIsStillReleased) {
  for (TTarget& T : Targets()) {
    TDrops Seen;
    // Accepting, but no handler bound.
    T.SetAcceptFiles(true);
    EXPECT_TRUE(DropOnto(T.Window, {"C:\\x.zip"})) << T.Kind;
    // A handler, but withdrawn as a drop target.
    T.Members.OnDropFiles = Seen.Handler();
    T.SetAcceptFiles(false);
    EXPECT_FALSE(RegisteredForDrops(T.Window)) << T.Kind;
    EXPECT_TRUE(DropOnto(T.Window, {"C:\\x.zip"})) << T.Kind;
    EXPECT_EQ(Seen.Calls, 0) << T.Kind;
  }
}

TEST_F(DropFiles, HandlerThatFailsLeavesNoDropBehind) {
  for (TTarget& T : Targets()) {
    T.Members.OnDropFiles = [](const std::vector<std::string>&, const POINT&) {
      throw std::runtime_error("handler failed");
    };
    T.SetAcceptFiles(true);
    TBoxWatcher Boxes;
    EXPECT_TRUE(DropOnto(T.Window, {"C:\\x.zip"})) << T.Kind;
    ASSERT_EQ(Boxes.Boxes().size(), 1u) << T.Kind;
    EXPECT_EQ(Boxes.Boxes()[0].Text, "handler failed");
  }
}

TEST_F(DropFiles, NamesArriveWholeWhateverTheirLength) {
  TDrops Seen;
  Panel.OnDropFiles = Seen.Handler();
  Panel.SetAcceptFiles(true);
  const std::vector<std::string> Names = {"C:\\" + std::string(400, 'n'), "C:\\Архив\\書類.zip", "C:\\x.zip"};
  EXPECT_TRUE(DropOnto(Panel.Handle(), Names));
  EXPECT_EQ(Seen.Files, Names);
}

}  // namespace
