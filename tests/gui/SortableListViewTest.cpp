#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>

#include "gui/Registry.h"
#include "gui/SortableListView.h"
#include "gui/SystemImageList.h"
#include "gui/UniqueHandle.h"
#include "gui/UserLocale.h"
#include "platform/WideText.h"
#include "tests/gui/ListHeader.h"
#include "windowrules/SmartOrder.h"

namespace {

const char* ColumnCaption(int Column) {
  static const char* const Captions[] = {"Filename", "Type", "Time stamp", "Size", "Packed size", "Ratio", "Path"};
  return Captions[Column];
}

// A header's text with the header's margins (at 96 DPI).
int HeaderNeeds(const TSortableListView& List, int Column) { return List.TextWidth(ColumnCaption(Column)) + 12; }

const std::string SettingsKey = "Software\\Brenvik\\StamporaTests\\ListView";

void DeleteSettings() { RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Brenvik\\StamporaTests"); }

// The list counts the paints and messages it gets, through the extension hook.
class TWatchedListView : public TSortableListView {
public:
  int Paints = 0;

protected:
  bool HandleMessage(UINT Message, WPARAM, LPARAM, LRESULT&) override {
    if (Message == WM_PAINT) ++Paints;
    return false;
  }
};

// Rows of plain texts, as an owner keeps them, sorted in the list's smart order in the user
// locale; a cell no row has is empty.
class TTextRows : public TListRows {
public:
  void Add(std::vector<std::string> Cells) {
    Order.push_back(static_cast<uint32_t>(Rows.size()));
    Rows.push_back(std::move(Cells));
  }
  void AddCell(int Row, std::string Cell) { Rows[Order[Row]].push_back(std::move(Cell)); }

  int RowCount() const override { return static_cast<int>(Order.size()); }
  std::string Text(int Row, int Column) const override { return std::string(Cell(Order[Row], Column)); }
  int ImageIndex(int) const override { return 0; }
  std::vector<int> Sort(int Column, bool Ascending) override {
    const std::vector<uint32_t> Before = Order;
    SortBySmartCells(
        Order, [&](uint32_t Index) { return Cell(Index, Column); }, Ascending, TSmartCellReader(UserRegionalFormats()),
        AppendLocaleSortKey);
    std::vector<int> Moves(Order.size()), Where(Order.size());
    for (size_t Row = 0; Row < Order.size(); ++Row) Where[Order[Row]] = static_cast<int>(Row);
    for (size_t Row = 0; Row < Before.size(); ++Row) Moves[Row] = Where[Before[Row]];
    return Moves;
  }
  int FindCaption(int Start, bool Wrap, const std::function<bool(std::string_view)>& Matches) const override {
    const int Count = RowCount();
    for (int Step = 0; Step < (Wrap ? Count : Count - Start); ++Step)
      if (Matches(Cell(Order[(Start + Step) % Count], 0))) return (Start + Step) % Count;
    return -1;
  }
  int WidestRow(int Column, const TTextWidth& TextWidth) const override {
    int Widest = -1, WidestWidth = -1;
    for (int Row = 0; Row < RowCount(); ++Row)
      if (const int Width = TextWidth(Cell(Order[Row], Column)); Width > WidestWidth) {
        Widest = Row;
        WidestWidth = Width;
      }
    return Widest;
  }

private:
  std::string_view Cell(uint32_t Index, int Column) const {
    const auto& Cells = Rows[Index];
    return Column < static_cast<int>(Cells.size()) ? std::string_view(Cells[Column]) : std::string_view();
  }

  std::vector<std::vector<std::string>> Rows;
  std::vector<uint32_t> Order;
};

// A real top-level window with the list as its child, handing the list its notifications
// as the main window does.
class THost {
public:
  THost() {
    static const ATOM Class = [] {
      WNDCLASSA C{};
      C.lpfnWndProc = &THost::Proc;
      C.hInstance = GetModuleHandleA(nullptr);
      C.lpszClassName = "StamporaListHost";
      C.hCursor = LoadCursorW(nullptr, IDC_ARROW);
      return RegisterClassA(&C);
    }();
    Window = CreateWindowExA(0, reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(Class)), "List host",
                             WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 600, 300, nullptr, nullptr,
                             GetModuleHandleA(nullptr), nullptr);
    SetWindowLongPtrA(Window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    RECT Client;
    GetClientRect(Window, &Client);
    List->Create(Window, 100, 0, 0, Client.right, Client.bottom);
    List->SetRows(Rows);
  }
  ~THost() {
    if (Window) DestroyWindow(Window);
  }

  void AddColumns(int Count) {
    for (int I = 0; I < Count; ++I)
      List->AddColumn(ColumnCaption(I), 60, I >= 3 && I <= 5 ? TColumnAlignment::Right : TColumnAlignment::Left);
  }

  void Pump() {
    MSG Message;
    while (PeekMessageA(&Message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&Message);
  }

  std::string ControlText(int Row, int Column) {
    char Buffer[260] = {};
    LVITEMA Item{};
    Item.iSubItem = Column;
    Item.pszText = Buffer;
    Item.cchTextMax = sizeof Buffer;
    SendMessageA(List->Handle(), LVM_GETITEMTEXTA, Row, reinterpret_cast<LPARAM>(&Item));
    return Buffer;
  }

  std::vector<std::string> Captions() {
    std::vector<std::string> Result;
    for (int I = 0; I < List->RowCount(); ++I) Result.push_back(List->Caption(I));
    return Result;
  }

  // A click on the header of Column, as the mouse gives it.
  void ClickHeader(int Column) {
    ::ClickHeader(List->Handle(), Column);
    Pump();
  }

  // A row added as a list's owner adds it: the list sorts it in at once, or when its
  // bracket closes.
  void AddRow(std::vector<std::string> Cells) {
    Rows.Add(std::move(Cells));
    List->RowsChanged();
  }

  HWND Window = nullptr;
  TTextRows Rows;
  std::unique_ptr<TWatchedListView> List = std::make_unique<TWatchedListView>();
  int Notifications = 0;

private:
  static LRESULT CALLBACK Proc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam) {
    auto* Self = reinterpret_cast<THost*>(GetWindowLongPtrA(Window, GWLP_USERDATA));
    if (Message == WM_NOTIFY && Self && Self->List) {
      ++Self->Notifications;
      LRESULT Result = 0;
      if (Self->List->HandleNotify(*reinterpret_cast<const NMHDR*>(LParam), Result)) return Result;
    }
    if (Message == WM_NCDESTROY && Self) Self->Window = nullptr;
    return DefWindowProcA(Window, Message, WParam, LParam);
  }
};

void AddRows(THost& Host, std::initializer_list<std::vector<std::string>> Rows) {
  for (const auto& Cells : Rows) Host.AddRow(Cells);
}

using TCaptions = std::vector<std::string>;

}  // namespace

TEST(SortableListView, RowsAddedInBracketsSortOnceWhenTheOutermostCloses) {
  THost Host;
  Host.AddColumns(3);
  int Changes = 0;
  Host.List->OnChange = [&] { ++Changes; };
  Host.Pump();

  Host.List->BeginUpdate();
  Host.List->BeginUpdate();
  AddRows(Host, {{"c.txt", "Text", "x"}, {"a.txt", "Text"}, {"b.txt", "Text", "y"}});
  Host.List->EndUpdate();
  // Still inside the outer bracket: archive order, nothing shown, nothing announced.
  EXPECT_EQ(Host.Captions(), (TCaptions{"c.txt", "a.txt", "b.txt"}));
  Host.List->Paints = 0;
  Host.Pump();
  EXPECT_EQ(Host.List->Paints, 0);
  EXPECT_EQ(Changes, 0);

  Host.List->EndUpdate();
  EXPECT_EQ(Host.Captions(), (TCaptions{"a.txt", "b.txt", "c.txt"}));
  EXPECT_EQ(Changes, 1);
  Host.Pump();
  EXPECT_EQ(Host.List->Paints, 1);

  // The control reads the same rows; a missing sub-item is empty.
  EXPECT_EQ(SendMessageA(Host.List->Handle(), LVM_GETITEMCOUNT, 0, 0), 3);
  EXPECT_EQ(Host.ControlText(0, 0), "a.txt");
  EXPECT_EQ(Host.ControlText(0, 2), "");
  EXPECT_EQ(Host.ControlText(2, 2), "x");
  EXPECT_EQ(Host.List->SubItem(0, 2), "");
  EXPECT_EQ(Host.List->SubItem(0, 6), "");
  EXPECT_EQ(Host.List->SubItem(2, 1), "Text");
}

TEST(SortableListView, ChangesOutsideBracketsResortAtOnce) {
  THost Host;
  Host.AddColumns(2);
  AddRows(Host, {{"m"}, {"z"}});
  Host.AddRow({"a"});
  EXPECT_EQ(Host.Captions(), (TCaptions{"a", "m", "z"}));

  Host.List->SetSort(1, true);
  Host.AddRow({"q"});
  Host.Rows.AddCell(3, "0");
  Host.List->RowsChanged();
  // "q" has the only Type cell; the others compare as empty text and come first.
  EXPECT_EQ(Host.Captions(), (TCaptions{"a", "m", "z", "q"}));
  Host.List->Clear();
  EXPECT_EQ(SendMessageA(Host.List->Handle(), LVM_GETITEMCOUNT, 0, 0), 0);
}

TEST(SortableListView, HeaderClickTogglesSortAndArrows) {
  THost Host;
  Host.AddColumns(4);
  AddRows(Host, {{"b", "x", "2/1/2000 9:00 AM", "10"},
                 {"a", "y", "12/31/1999 11:59 PM", "9"},
                 {"c", "w", "1/15/2000 12:00 AM", "100"}});
  EXPECT_EQ(Host.List->SortColumn(), 0);
  EXPECT_TRUE(Host.List->Ascending());
  EXPECT_EQ(SortArrow(Host.List->Handle(), 0), HDF_SORTUP);

  struct TStep {
    int Column;
    bool Ascending;
    TCaptions Order;
  } Steps[] = {
      {0, false, {"c", "b", "a"}},                              // same column: the other way
      {3, true, {"a", "b", "c"}},                               // new column: ascending, as numbers
      {3, false, {"c", "b", "a"}}, {2, true, {"a", "c", "b"}},  // as points in time
      {1, true, {"c", "b", "a"}},  {1, false, {"a", "b", "c"}},
  };
  for (const auto& Step : Steps) {
    Host.ClickHeader(Step.Column);
    EXPECT_EQ(Host.List->SortColumn(), Step.Column);
    EXPECT_EQ(Host.List->Ascending(), Step.Ascending);
    EXPECT_EQ(Host.Captions(), Step.Order) << "column " << Step.Column;
    for (int Column = 0; Column < 4; ++Column)
      EXPECT_EQ(SortArrow(Host.List->Handle(), Column),
                Column == Step.Column ? (Step.Ascending ? HDF_SORTUP : HDF_SORTDOWN) : 0)
          << "column " << Column;
  }
}

TEST(SortableListView, SelectionFollowsItsRowsAndIsAnnounced) {
  THost Host;
  Host.AddColumns(2);
  AddRows(Host, {{"a", "3"}, {"b", "1"}, {"c", "2"}});
  int Changes = 0;
  Host.List->OnChange = [&] { ++Changes; };
  Host.List->Select(0, true);
  EXPECT_GT(Changes, 0);
  EXPECT_EQ(Host.List->SelectedCount(), 1);

  Host.List->SetSort(1, true);  // b c a
  EXPECT_EQ(Host.Captions(), (TCaptions{"b", "c", "a"}));
  EXPECT_TRUE(Host.List->IsSelected(2));
  EXPECT_FALSE(Host.List->IsSelected(0));
  EXPECT_EQ(Host.List->SelectedCount(), 1);
  Host.List->Select(0, true);
  EXPECT_EQ(Host.List->SelectedRows(), (std::vector<int>{0, 2}));
  Host.List->SetSort(0, false);  // c b a
  EXPECT_EQ(Host.List->SelectedRows(), (std::vector<int>{1, 2}));

  Changes = 0;
  Host.List->SelectAll();
  EXPECT_EQ(Changes, 1);
  EXPECT_EQ(Host.List->SelectedRows(), (std::vector<int>{0, 1, 2}));
  Host.List->SetSort(1, true);
  EXPECT_EQ(Host.List->SelectedCount(), 3);
  Host.List->Select(1, false);
  EXPECT_EQ(Host.List->SelectedRows(), (std::vector<int>{0, 2}));

  Changes = 0;
  Host.List->Clear();
  EXPECT_EQ(Host.List->SelectedCount(), 0);
  EXPECT_GT(Changes, 0);
}

// From one selected row, the focused one, and from many, each click and key ends as the
// control alone ends it, though the list clears the selection first where the control is
// about to clear it.
TEST(SortableListView, ClicksAndKeysSelectAsTheControlDoes) {
  constexpr int Beside = -1;  // a click below the last row
  constexpr UINT Left = WM_LBUTTONDOWN, Right = WM_RBUTTONDOWN, Key = WM_KEYDOWN;
  const struct TCase {
    const char* What;
    UINT Press;
    int RowOrKey;  // the row clicked, or the key pressed
    bool Shift, Ctrl;
    std::vector<int> FromOne, FromMany;  // from row 2 alone selected; from rows 2, 4 and 6
  } Cases[] = {
      {"click on another row", Left, 5, false, false, {5}, {5}},
      {"click on a selected row", Left, 2, false, false, {2}, {2}},
      {"click beside the rows", Left, Beside, false, false, {}, {}},
      {"Shift+click beside the rows", Left, Beside, true, false, {2}, {2, 4, 6}},
      {"Shift+click on another row", Left, 5, true, false, {2, 3, 4, 5}, {2, 3, 4, 5}},
      {"Ctrl+click on another row", Left, 5, false, true, {2, 5}, {2, 4, 5, 6}},
      {"right click on another row", Right, 5, false, false, {5}, {5}},
      {"right click on a selected row", Right, 2, false, false, {2}, {2, 4, 6}},
      {"right click beside the rows", Right, Beside, false, false, {}, {}},
      {"Ctrl+right click beside the rows", Right, Beside, false, true, {}, {}},
      {"Shift+right click on another row", Right, 5, true, false, {2}, {2, 4, 6}},
      {"Down", Key, VK_DOWN, false, false, {3}, {3}},
      {"Up", Key, VK_UP, false, false, {1}, {1}},
      {"Home", Key, VK_HOME, false, false, {0}, {0}},
      {"End", Key, VK_END, false, false, {7}, {7}},
      {"Shift+Down", Key, VK_DOWN, true, false, {2, 3}, {2, 3}},
      {"Ctrl+Down", Key, VK_DOWN, false, true, {2}, {2, 4, 6}},
      {"Shift+Ctrl+Home", Key, VK_HOME, true, true, {0, 1, 2}, {0, 1, 2}},
      {"Space", Key, VK_SPACE, false, false, {2}, {2}},
      {"Ctrl+Space", Key, VK_SPACE, false, true, {}, {4, 6}},
  };
  for (const bool Many : {false, true})
    for (const TCase& Case : Cases) {
      const std::string What = std::string(Case.What) + (Many ? ", rows 2, 4 and 6 selected" : "");
      THost Host;
      Host.AddColumns(1);
      for (const char* Name : {"a", "b", "c", "d", "e", "f", "g", "h"}) Host.AddRow({Name});
      Host.List->ShowRow(2);
      Host.List->Select(2, true);
      if (Many) Host.List->Select(4, true), Host.List->Select(6, true);
      const HWND List = Host.List->Handle();
      BYTE Keys[256];
      GetKeyboardState(Keys);
      Keys[VK_SHIFT] = Case.Shift ? 0x80 : 0;
      Keys[VK_CONTROL] = Case.Ctrl ? 0x80 : 0;
      SetKeyboardState(Keys);
      if (Case.Press == Key) {
        SendMessageA(List, WM_KEYDOWN, Case.RowOrKey, 0);
      } else {
        RECT Row{LVIR_LABEL};
        SendMessageA(List, LVM_GETITEMRECT, Case.RowOrKey == Beside ? 7 : Case.RowOrKey,
                     reinterpret_cast<LPARAM>(&Row));
        const int Below = Case.RowOrKey == Beside ? 3 * (Row.bottom - Row.top) : 0;
        const LPARAM At = MAKELPARAM(Row.left + 4, (Row.top + Row.bottom) / 2 + Below);
        const WPARAM Held = (Case.Shift ? MK_SHIFT : 0) | (Case.Ctrl ? MK_CONTROL : 0);
        // The right button's release waits in the queue, where the control looks for it.
        if (Case.Press == Right) PostMessageA(List, WM_RBUTTONUP, Held, At);
        SendMessageA(List, Case.Press, Held | (Case.Press == Right ? MK_RBUTTON : MK_LBUTTON), At);
        if (Case.Press == Left) SendMessageA(List, WM_LBUTTONUP, Held, At);
      }
      Keys[VK_SHIFT] = Keys[VK_CONTROL] = 0;
      SetKeyboardState(Keys);
      Host.Pump();
      EXPECT_EQ(Host.List->SelectedRows(), Many ? Case.FromMany : Case.FromOne) << What;
    }
}

TEST(SortableListView, TypingJumpsToTheNextMatchingCaption) {
  struct TCase {
    const char* Typed;
    int Focused;
  } Cases[] = {{"c", 3}, {"B", 1}, {"bR", 2}, {"x", -1}};
  for (const auto& Case : Cases) {
    THost Host;
    Host.AddColumns(1);
    AddRows(Host, {{"alpha"}, {"Beta"}, {"bravo"}, {"charlie"}});
    SetFocus(Host.List->Handle());
    for (const char* C = Case.Typed; *C; ++C) SendMessageA(Host.List->Handle(), WM_CHAR, *C, 1);
    EXPECT_EQ(SendMessageA(Host.List->Handle(), LVM_GETNEXTITEM, -1, LVNI_FOCUSED), Case.Focused) << Case.Typed;
  }
}

TEST(SortableListView, WidthsFitCellsAndHeader) {
  THost Host;
  Host.AddColumns(3);
  Host.List->BeginUpdate();
  Host.List->BeginColumnUpdate();
  AddRows(Host, {{"a", "x", "a rather long directory\\name\\that needs room\\"}, {"b", "y"}});
  Host.List->SetColumnWidth(2, TSortableListView::FitCells);
  const int Designed = Host.List->ColumnWidth(2);  // "Time stamp" as designed, or as its header needs
  EXPECT_GE(Designed, 60);
  EXPECT_EQ(Host.List->ColumnWidth(2), Designed);  // waits for the bracket
  Host.List->EndColumnUpdate();
  Host.List->EndUpdate();
  const int Fitted = Host.List->ColumnWidth(2);
  EXPECT_GT(Fitted, 150);

  // Fitting the header of the last column stretches it to the right edge.
  Host.List->SetColumnWidth(2, TSortableListView::FitHeader);
  RECT Client;
  GetClientRect(Host.List->Handle(), &Client);
  EXPECT_EQ(Host.List->ColumnWidth(0) + Host.List->ColumnWidth(1) + Host.List->ColumnWidth(2), Client.right);

  Host.List->SetColumnWidth(2, 145);
  EXPECT_EQ(Host.List->ColumnWidth(2), 145);
}

// "Path" over short cells, a saved width of nothing, a drag to nothing: the header's text
// still shows whole, with the header's margins.
TEST(SortableListView, NoColumnNarrowerThanItsHeadersText) {
  THost Host;
  Host.AddColumns(7);
  AddRows(Host, {{"a", "b", "c", "d", "e", "f", "g"}});
  for (int Column = 0; Column < 7; ++Column) {
    const int Needed = HeaderNeeds(*Host.List, Column);
    Host.List->SetColumnWidth(Column, TSortableListView::FitCells);
    EXPECT_EQ(Host.List->ColumnWidth(Column), Needed) << Column;
    Host.List->SetColumnWidth(Column, 5);
    EXPECT_EQ(Host.List->ColumnWidth(Column), Needed) << Column;
    // The user drags the edge: the header tells the list, which puts the width back.
    const HWND Header = reinterpret_cast<HWND>(SendMessageW(Host.List->Handle(), LVM_GETHEADER, 0, 0));
    HDITEMW Item{};
    Item.mask = HDI_WIDTH;
    Item.cxy = 3;
    SendMessageW(Header, HDM_SETITEMW, Column, reinterpret_cast<LPARAM>(&Item));
    Host.Pump();
    EXPECT_EQ(Host.List->ColumnWidth(Column), Needed) << Column;
  }
}

TEST(SortableListView, ColumnsFitTheirContentsWithinAWidth) {
  THost Host;
  Host.AddColumns(3);
  AddRows(Host, {{"a", "x", "a rather long directory\\name\\that needs room\\"}, {"b", "y"}});
  Host.List->FitColumnsWithin(1000);
  const int Wide = Host.List->ColumnWidth(2);
  EXPECT_GT(Wide, 150);
  EXPECT_EQ(Host.List->ColumnWidth(0), HeaderNeeds(*Host.List, 0));
  // Narrower than that: the widest gives way, the others keep their headers.
  const int Within = Host.List->ColumnWidth(0) + Host.List->ColumnWidth(1) + 100;
  Host.List->FitColumnsWithin(Within);
  EXPECT_EQ(Host.List->ColumnWidth(0) + Host.List->ColumnWidth(1) + Host.List->ColumnWidth(2), Within);
  EXPECT_EQ(Host.List->ColumnWidth(2), 100);
}

TEST(SortableListView, FittingCellsMatchesTheControlsOwnMeasure) {
  const TUniqueImageList Images(ImageList_Create(16, 16, ILC_COLOR4, 1, 1));
  THost Host;
  Host.AddColumns(3);
  Host.List->SetSmallImages(Images.Get());
  // The widest text is not the longest one.
  AddRows(Host, {{"iiiiiiiiiiii", "WWWWWW", "short"},
                 {"WWWWWWW", "iiiiiiiiiiiiiiiiiiii", ""},
                 {"a", "b", "a\\b\\c\\"},
                 {"MMMM MMMM", "", "docs\\img\\"}});
  Host.List->Select(1, true);
  Host.List->Select(3, true);
  for (int Column = 0; Column < 3; ++Column) {
    Host.List->SetColumnWidth(Column, TSortableListView::FitCells);
    const int Ours = Host.List->ColumnWidth(Column);
    // The control asking for every row itself; the header's text still shows whole.
    SendMessageA(Host.List->Handle(), LVM_SETCOLUMNWIDTH, Column, LVSCW_AUTOSIZE);
    EXPECT_EQ(Ours, std::max(Host.List->ColumnWidth(Column), HeaderNeeds(*Host.List, Column))) << "column " << Column;
  }
  EXPECT_EQ(SendMessageA(Host.List->Handle(), LVM_GETITEMCOUNT, 0, 0), 4);
  EXPECT_EQ(Host.List->SelectedCount(), 2);
  EXPECT_TRUE(Host.List->IsSelected(1));
  EXPECT_TRUE(Host.List->IsSelected(3));
}

TEST(SortableListView, LastColumnReachesTheEdgeBesideTheScrollBar) {
  THost Host;
  Host.AddColumns(3);
  Host.List->BeginUpdate();
  Host.List->BeginColumnUpdate();
  for (int I = 0; I < 200; ++I) Host.AddRow({"row " + std::to_string(I)});
  Host.List->SetColumnWidth(2, TSortableListView::FitHeader);
  Host.List->EndColumnUpdate();
  Host.List->EndUpdate();
  Host.Pump();
  ASSERT_TRUE(GetWindowLongA(Host.List->Handle(), GWL_STYLE) & WS_VSCROLL);
  RECT Client;
  GetClientRect(Host.List->Handle(), &Client);
  EXPECT_EQ(Host.List->ColumnWidth(0) + Host.List->ColumnWidth(1) + Host.List->ColumnWidth(2), Client.right);
}

TEST(SortableListView, SharesItsImagesWithoutDestroyingThem) {
  const HIMAGELIST Own = ImageList_Create(16, 16, ILC_COLOR4, 1, 1);
  const TUniqueGdiObject<HBITMAP> Picture(CreateBitmap(16, 16, 1, 4, nullptr));
  ImageList_Add(Own, Picture.Get(), nullptr);
  for (const HIMAGELIST Images : {SystemSmallImages(), Own}) {
    const int Count = ImageList_GetImageCount(Images);
    {
      THost Host;
      Host.AddColumns(1);
      Host.List->SetSmallImages(Images);
      Host.AddRow({"readme.txt"});
      Host.Pump();
    }
    EXPECT_EQ(ImageList_GetImageCount(Images), Count);
  }
  ImageList_Destroy(Own);
}

TEST(SortableListView, SettingsAreReadAtBuildAndWrittenAtDestroy) {
  struct TCase {
    const char *Sizes, *Ascending, *SortCol;
    std::vector<int> Widths;
    bool ExpectAscending;
    int ExpectColumn;
  } Cases[] = {
      {"100,90,80,70,66,55,44", "0", "3", {100, 90, 80, 70, 66, 55, 44}, false, 3},
      {"100,90", "1", "9", {100, 90, 60, 60, 60, 60, 60}, true, 6},        // fewer widths; column clamped
      {"1,2,3,4,5,6,7,8,9", "0", "-4", {1, 2, 3, 4, 5, 6, 7}, false, 0},   // more widths; column clamped
      {"100,x", "maybe", "one", {60, 60, 60, 60, 60, 60, 60}, true, 0},    // unreadable: defaults
      {nullptr, nullptr, nullptr, {60, 60, 60, 60, 60, 60, 60}, true, 0},  // missing: defaults
  };
  for (const auto& Case : Cases) {
    DeleteSettings();
    if (Case.Sizes) {
      auto Columns = TRegistryKey::CreateCurrentUser(SettingsKey + "\\Columns");
      auto Sort = TRegistryKey::CreateCurrentUser(SettingsKey + "\\Sort");
      ASSERT_TRUE(Columns && Sort);
      Columns->WriteString("Sizes", Case.Sizes);
      Sort->WriteString("Ascending", Case.Ascending);
      Sort->WriteString("SortCol", Case.SortCol);
    }
    THost Host;
    Host.AddColumns(7);
    AddRows(Host, {{"a", "1", "1/1/2000", "1", "1", "1 %", "p\\"}, {"b", "2", "1/2/2000", "2", "2", "2 %", "q\\"}});
    Host.List->LoadSettings(SettingsKey);
    // A width below what the header's text needs comes back as that.
    std::vector<int> Widths = Case.Widths;
    for (int I = 0; I < 7; ++I) Widths[I] = std::max(Widths[I], HeaderNeeds(*Host.List, I));
    for (int I = 0; I < 7; ++I) EXPECT_EQ(Host.List->ColumnWidth(I), Widths[I]) << Case.Sizes << " " << I;
    EXPECT_EQ(Host.List->Ascending(), Case.ExpectAscending) << Case.Sizes;
    EXPECT_EQ(Host.List->SortColumn(), Case.ExpectColumn) << Case.Sizes;
    EXPECT_EQ(Host.List->Caption(0), Case.ExpectAscending ? "a" : "b") << Case.Sizes;

    Host.List->SetColumnWidth(1, 77);
    Host.ClickHeader(5);
    DestroyWindow(Host.Window);
    auto Columns = TRegistryKey::OpenCurrentUser(SettingsKey + "\\Columns");
    auto Sort = TRegistryKey::OpenCurrentUser(SettingsKey + "\\Sort");
    ASSERT_TRUE(Columns && Sort);
    std::vector<int> Saved = Widths;
    Saved[1] = 77;
    std::string Sizes = std::to_string(Saved[0]);
    for (size_t I = 1; I < Saved.size(); ++I) Sizes.append(",").append(std::to_string(Saved[I]));
    EXPECT_EQ(Columns->ReadString("Sizes"), Sizes);
    EXPECT_EQ(Sort->ReadString("SortCol"), "5");
    EXPECT_EQ(Sort->ReadString("Ascending"), "1");
  }
  DeleteSettings();
}

TEST(SortableListView, DestroyedWithItsOwnerSavesToo) {
  DeleteSettings();
  {
    THost Host;
    Host.AddColumns(2);
    Host.List->LoadSettings(SettingsKey);
    Host.List->SetSort(1, false);
    Host.List.reset();  // the wrapper goes first: it takes its control with it
  }
  auto Sort = TRegistryKey::OpenCurrentUser(SettingsKey + "\\Sort");
  ASSERT_TRUE(Sort);
  EXPECT_EQ(Sort->ReadString("SortCol"), "1");
  EXPECT_EQ(Sort->ReadString("Ascending"), "0");
  DeleteSettings();
}

TEST(AppendLocaleSortKey, OrdersAsCompareStringExInTheUserLocale) {
  const char* const Texts[] = {"",
                               "a",
                               "A",
                               "b",
                               "B",
                               "ab",
                               "a b",
                               "a-b",
                               "ab-",
                               "co-op",
                               "coop",
                               "Z",
                               "_x",
                               "1",
                               "10",
                               "9",
                               "a.txt",
                               "A.TXT",
                               "a1.txt",
                               "a10.txt",
                               "\u00e4",
                               "\u00c4x",
                               "ae",
                               "\u00e9t\u00e9",
                               "zz\u00ff",
                               "'s",
                               "s",
                               "~",
                               "!",
                               "Readme",
                               "readme",
                               "caf\u00e9",
                               "\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac",
                               "\u041a\u0438\u0440\u0438\u043b\u043b\u0438\u0446\u0430",
                               "\u0451\u0436",
                               "\u65e5\u672c\u8a9e"};
  auto Sign = [](int Value) { return (Value > 0) - (Value < 0); };
  for (const char* A : Texts)
    for (const char* B : Texts) {
      const std::wstring WideA = WideFromUtf8(A), WideB = WideFromUtf8(B);
      const int ByText =
          CompareStringEx(LOCALE_NAME_USER_DEFAULT, 0, WideA.c_str(), -1, WideB.c_str(), -1, nullptr, nullptr, 0) -
          CSTR_EQUAL;
      std::string KeyA, KeyB;
      AppendLocaleSortKey(A, KeyA);
      AppendLocaleSortKey(B, KeyB);
      EXPECT_EQ(Sign(KeyA.compare(KeyB)), Sign(ByText)) << A << " vs " << B;
    }
}

// Texts of printable ASCII characters get their keys without the locale's call, made from
// each character's: byte for byte the locale's own, whatever the characters and their case.
TEST(AppendLocaleSortKey, AsciiTextsGetTheLocalesOwnKey) {
  std::mt19937 Random(11);
  for (int I = 0; I < 20'000; ++I) {
    std::string Text;
    for (size_t Length = Random() % 24; Length > 0; --Length) Text += static_cast<char>(' ' + Random() % 95);
    const std::wstring Wide = WideFromUtf8(Text);
    std::string Expected(4 * Wide.size() + 64, '\0');
    const int Size = LCMapStringEx(LOCALE_NAME_USER_DEFAULT, LCMAP_SORTKEY, Wide.c_str(), static_cast<int>(Wide.size()),
                                   reinterpret_cast<LPWSTR>(Expected.data()), static_cast<int>(Expected.size()),
                                   nullptr, nullptr, 0);
    Expected.resize(Text.empty() ? 0 : static_cast<size_t>(Size) - 1);
    std::string Key = "before";
    AppendLocaleSortKey(Text, Key);
    ASSERT_EQ(Key, "before" + Expected) << Text;
  }
}
