#include "gui/OpenDialog.h"

#include <commdlg.h>

#include "platform/WideText.h"

bool TOpenDialog::Execute(HWND Owner) {
  // The system wants each part zero-terminated and the list ended by one more zero.
  std::string Filters = Filter;
  for (char& C : Filters)
    if (C == '|') C = '\0';
  Filters.append(2, '\0');
  const std::wstring WideFilters = WideFromUtf8(Filters), WideTitle = WideFromUtf8(Title);
  // Room for the longest path the system takes; through UTF-16, so that the ANSI code page
  // need not hold it.
  std::wstring Chosen(32768, L'\0');
  OPENFILENAMEW Dialog{};
  Dialog.lStructSize = sizeof(Dialog);
  Dialog.hwndOwner = Owner;
  Dialog.lpstrFilter = WideFilters.c_str();
  Dialog.nFilterIndex = 1;
  Dialog.lpstrFile = Chosen.data();
  Dialog.nMaxFile = static_cast<DWORD>(Chosen.size());
  Dialog.lpstrTitle = WideTitle.c_str();
  // Browsing must not move the program's current folder: names given relative to it
  // would then name other files.
  Dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_NOCHANGEDIR;
  if (!GetOpenFileNameW(&Dialog)) return false;
  FileName = Utf8FromWide(Chosen.c_str());
  return true;
}
