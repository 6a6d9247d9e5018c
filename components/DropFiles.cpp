/*
 * Takes WM_DROPFILES for two components and turns the shell's drop handle into UTF-8 paths and a
 * point for OnDropFiles. Each component catches the message in its own hook and passes the handle
 * to the shared DropFiles, which owns it from then on. Other messages go on to the base class.
 */
#include "components/DropFiles.h"

#include <shellapi.h>

#include "gui/UniqueHandle.h"
#include "platform/WideText.h"

void TFileDropTarget::AssignAcceptFiles(HWND Window, bool Value) {
  FAcceptFiles = Value;
  DragAcceptFiles(Window, Value);
}

void TFileDropTarget::DropFiles(HDROP Drop) const {
  // Taken before the early return, so that an unwanted drop is released too.
  const TUniqueDrop Owned(Drop);
  if (!FAcceptFiles || !OnDropFiles) return;
  const UINT Count = DragQueryFileW(Drop, 0xFFFFFFFF, nullptr, 0);
  std::vector<std::string> Files;
  Files.reserve(Count);
  // Each name at its own length, whatever MAX_PATH says; through UTF-16, so that the
  // ANSI code page need not hold it.
  std::wstring Name;
  for (UINT Index = 0; Index < Count; ++Index) {
    // The length query leaves out the terminator, which the copy needs: "a.zip" gives 5, the
    // buffer holds 6, and the resize cuts it back to 5.
    Name.assign(DragQueryFileW(Drop, Index, nullptr, 0) + 1, L'\0');
    Name.resize(DragQueryFileW(Drop, Index, Name.data(), static_cast<UINT>(Name.size())));
    Files.push_back(Utf8FromWide(Name));
  }
  POINT Point{};
  DragQueryPoint(Drop, &Point);
  OnDropFiles(Files, Point);
}

LRESULT TDropFilesPanel::WindowProc(UINT Message, WPARAM WParam, LPARAM LParam) {
  switch (Message) {
    case WM_DROPFILES: DropFiles(reinterpret_cast<HDROP>(WParam)); return 0;
  }
  return TPanel::WindowProc(Message, WParam, LParam);
}

bool TDropFilesListView::HandleMessage(UINT Message, WPARAM WParam, LPARAM LParam, LRESULT& Result) {
  switch (Message) {
    case WM_DROPFILES:
      DropFiles(reinterpret_cast<HDROP>(WParam));
      Result = 0;
      return true;
  }
  return TSortableListView::HandleMessage(Message, WParam, LParam, Result);
}
