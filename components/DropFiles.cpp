#include "components/DropFiles.h"

#include <shellapi.h>

#include "gui/UniqueHandle.h"

void TFileDropTarget::AssignAcceptFiles(HWND Window, bool Value) {
  FAcceptFiles = Value;
  DragAcceptFiles(Window, Value);
}

void TFileDropTarget::DropFiles(HDROP Drop) const {
  const TUniqueDrop Owned(Drop);
  if (!FAcceptFiles || !OnDropFiles) return;
  const UINT Count = DragQueryFileA(Drop, 0xFFFFFFFF, nullptr, 0);
  std::vector<std::string> Files;
  Files.reserve(Count);
  char Name[MAX_PATH];
  for (UINT Index = 0; Index < Count; ++Index) {
    Name[0] = '\0';
    DragQueryFileA(Drop, Index, Name, MAX_PATH);
    Files.emplace_back(Name);
  }
  POINT Point{};
  DragQueryPoint(Drop, &Point);
  OnDropFiles(Files, Point);
}

LRESULT TDropFilesPanel::WindowProc(UINT Message, WPARAM WParam, LPARAM LParam) {
  switch (Message) {
    case WM_DROPFILES:
      DropFiles(reinterpret_cast<HDROP>(WParam));
      return 0;
  }
  return TPanel::WindowProc(Message, WParam, LParam);
}

bool TDropFilesListView::HandleMessage(UINT Message, WPARAM WParam, LPARAM LParam,
                                       LRESULT& Result) {
  switch (Message) {
    case WM_DROPFILES:
      DropFiles(reinterpret_cast<HDROP>(WParam));
      Result = 0;
      return true;
  }
  return TSortableListView::HandleMessage(Message, WParam, LParam, Result);
}
