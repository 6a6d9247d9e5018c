#include "gui/OpenDialog.h"

#include <commdlg.h>

bool TOpenDialog::Execute(HWND Owner) {
  // The system wants each part zero-terminated and the list ended by one more zero.
  std::string Filters = Filter;
  for (char& C : Filters)
    if (C == '|') C = '\0';
  Filters.append(2, '\0');
  char Chosen[MAX_PATH] = "";
  OPENFILENAMEA Dialog{};
  Dialog.lStructSize = sizeof(Dialog);
  Dialog.hwndOwner = Owner;
  Dialog.lpstrFilter = Filters.c_str();
  Dialog.nFilterIndex = 1;
  Dialog.lpstrFile = Chosen;
  Dialog.nMaxFile = sizeof(Chosen);
  Dialog.lpstrTitle = Title.c_str();
  // Browsing must not move the program's current folder: names given relative to it
  // would then name other files.
  Dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST |
                 OFN_NOCHANGEDIR;
  if (!GetOpenFileNameA(&Dialog)) return false;
  FileName = Chosen;
  return true;
}
