// Program start: the main window and, hidden, the about box; then the message loop until
// the main window closes.
#include <windows.h>

#include <algorithm>
#include <cstdlib>

#include "ui/sp_about.h"
#include "ui/sp_main.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int CmdShow) {
  // The runtime splits the command line as the system does: double quotes group blanks.
  std::vector<std::string> Arguments(__argv + std::min(__argc, 1), __argv + __argc);
  TfrmMain frmMain(std::move(Arguments));
  if (!frmMain.Create()) return 1;
  TfrmAbout About;
  if (!About.Create(frmMain.Handle())) return 1;
  frmAbout = &About;
  ShowWindow(frmMain.Handle(), CmdShow);

  MSG Message;
  while (GetMessageA(&Message, nullptr, 0, 0) > 0) {
    // Tab, the arrow keys and the access keys (Alt+D ...) move among the controls.
    if (IsDialogMessageA(frmMain.Handle(), &Message)) continue;
    TranslateMessage(&Message);
    DispatchMessageA(&Message);
  }
  return 0;
}
