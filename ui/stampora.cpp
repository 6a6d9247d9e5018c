// Program start: the main window and, hidden, the about box; then the message loop until
// the main window closes.
#include <windows.h>

#include "platform/CodePage.h"
#include "ui/sp_about.h"
#include "ui/sp_main.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int CmdShow) {
  TfrmMain frmMain(ProgramArguments(__argc, __argv));
  if (!frmMain.Create()) return 1;
  TfrmAbout About;
  if (!About.Create(frmMain.Handle())) return 1;
  frmAbout = &About;
  ShowWindow(frmMain.Handle(), CmdShow);

  MSG Message;
  while (GetMessageW(&Message, nullptr, 0, 0) > 0) {
    if (frmMain.TranslateKeys(Message)) continue;
    TranslateMessage(&Message);
    DispatchMessageW(&Message);
  }
  return 0;
}
