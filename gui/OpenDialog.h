#pragma once
// The system's file-open dialog for one existing file.
#include <windows.h>

#include <string>

struct TOpenDialog {
  std::string Title;
  // Pairs of description and pattern, as the system's filter list takes them.
  std::string Filter;
  // The chosen file's full path after a confirmed Execute.
  std::string FileName;

  // Runs the dialog modally; false when the user cancels.
  bool Execute(HWND Owner);
};
