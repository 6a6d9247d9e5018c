#pragma once
// Stands in for the shell while it lives: what the link labels ask it to open is recorded
// and nothing starts. Installed by every test that clicks or opens a link.
#include <windows.h>

#include <string>
#include <vector>

#include "components/UrlLabel.h"
#include "platform/WideText.h"

struct TShellCall {
  HWND Owner = nullptr;
  std::string Verb, File;
  bool NoParameters = false, NoDirectory = false;
  int Show = -1;
};

class TShellRecorder {
public:
  TShellRecorder() {
    Calls().clear();
    TUrlLabel::ShellOpen = &Record;
  }
  ~TShellRecorder() { TUrlLabel::ShellOpen = &ShellExecuteW; }
  TShellRecorder(const TShellRecorder&) = delete;
  TShellRecorder& operator=(const TShellRecorder&) = delete;

  static std::vector<TShellCall>& Calls() {
    static std::vector<TShellCall> Recorded;
    return Recorded;
  }

private:
  static HINSTANCE WINAPI Record(HWND Owner, LPCWSTR Verb, LPCWSTR File, LPCWSTR Parameters, LPCWSTR Directory,
                                 INT Show) {
    Calls().push_back({Owner, Verb ? Utf8FromWide(Verb) : "(none)", File ? Utf8FromWide(File) : "(none)",
                       Parameters == nullptr, Directory == nullptr, Show});
    // Above 32: what the shell answers when it started a handler.
    return reinterpret_cast<HINSTANCE>(42);
  }
};
