#pragma once
// A panel and a report list that take files dropped from the shell and hand their names
// to the form. Both add the same two members: OnDropFiles and AcceptFiles.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "gui/Panel.h"
#include "gui/SortableListView.h"

// Files: the dropped paths in the shell's order, valid only during the call; Point: the
// drop point in the receiving window's client coordinates.
using TDropFilesEvent = std::function<void(const std::vector<std::string>& Files, const POINT& Point)>;

// The half the two components share.
class TFileDropTarget {
public:
  TDropFilesEvent OnDropFiles;
  bool AcceptFiles() const { return FAcceptFiles; }

protected:
  // Registers Window as a drop target, or withdraws it, on every assignment.
  void AssignAcceptFiles(HWND Window, bool Value);
  // WM_DROPFILES: raises OnDropFiles when files are accepted and a handler is bound; the
  // drop is released on every path, processed or not.
  void DropFiles(HDROP Drop) const;

private:
  bool FAcceptFiles = false;
};

class TDropFilesPanel : public TPanel, public TFileDropTarget {
public:
  void SetAcceptFiles(bool Value) { AssignAcceptFiles(Handle(), Value); }

protected:
  LRESULT WindowProc(UINT Message, WPARAM WParam, LPARAM LParam) override;
};

class TDropFilesListView : public TSortableListView, public TFileDropTarget {
public:
  void SetAcceptFiles(bool Value) { AssignAcceptFiles(Handle(), Value); }

protected:
  bool HandleMessage(UINT Message, WPARAM WParam, LPARAM LParam, LRESULT& Result) override;
};
