#include "ui/sp_about.h"

#include <string>

#include "StamporaVersion.h"
#include "gui/Control.h"
#include "gui/Dpi.h"
#include "ui/DesignFont.h"
#include "ui/resource.h"

TfrmAbout* frmAbout = nullptr;

namespace {

// The design, in pixels at 96 DPI.
constexpr int ClientWidth = 399, ClientHeight = 195;
constexpr int FontPoints = 8;
// A fixed dialog frame with a close box.
constexpr DWORD Style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD ExStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;

POINT DesignedAt(int Left, int Top) { return {Scaled(Left), Scaled(Top)}; }

}  // namespace

TfrmAbout::TfrmAbout() : TForm("frmAbout") {}

TfrmAbout::~TfrmAbout() {
  if (Handle()) DestroyWindow(Handle());
}

bool TfrmAbout::Create(HWND Owner) {
  RECT Frame{0, 0, Scaled(ClientWidth), Scaled(ClientHeight)};
  AdjustWindowRectEx(&Frame, Style, FALSE, ExStyle);
  const int Width = Frame.right - Frame.left, Height = Frame.bottom - Frame.top;
  const RECT Centred = BoundsOf((GetSystemMetrics(SM_CXSCREEN) - Width) / 2,
                                (GetSystemMetrics(SM_CYSCREEN) - Height) / 2, Width, Height);
  if (!CreateWindowOf(L"TfrmAbout", "About Stampora", Style, ExStyle, Centred, Owner, nullptr)) return false;
  const int FontHeight = -MulDiv(FontPoints, ScreenDpi(), 72);
  Font = DesignFont(FontHeight);
  // The links' font is one pixel smaller.
  LinkFont = DesignFont(FontHeight + 1);
  SendMessageW(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(Font.Get()), FALSE);

  // In the tab order: the button, then the panel.
  btnOK.Create(Handle(), idBtnOK, "OK", ScaledBounds(162, 163, 75, 25), true);
  CreatePanel();
  FormCreate();
  return true;
}

void TfrmAbout::CreatePanel() {
  Panel1.Create(Handle(), idPanel1, ScaledBounds(7, 7, 385, 144));
  Panel1.SetBevels(TPanelBevel::Raised, TPanelBevel::Lowered);
  const HWND Panel = Panel1.Handle();
  lblAppTitle.Create(Panel, idLblAppTitle, "Stampora", DesignedAt(82, 20));
  lblVersion.Create(Panel, idLblVersion, "Version " STAMPORA_VERSION, DesignedAt(82, 41));
  lblCopyright.Create(Panel, idLblCopyright, ResourceString(IDS_COPYRIGHT), DesignedAt(82, 62));
  imgIcon.Create(Panel, idImgIcon, ScaledBounds(23, 31, 32, 32));
  lblEmail.Create(Panel, idLblEmail, "E-mail:", DesignedAt(82, 97));
  lblWWW.Create(Panel, idLblWWW, "WWW:", DesignedAt(82, 114));

  const std::string Email = ResourceString(IDS_AUTHOREMAIL), Webpage = ResourceString(IDS_WEBPAGE);
  urlEmail.Create(Panel, idUrlEmail, Email, DesignedAt(128, 97));
  urlEmail.URL = "mailto:" + Email;
  urlWebpage.Create(Panel, idUrlWebpage, Webpage, DesignedAt(128, 114));
  urlWebpage.URL = Webpage;
  for (TUrlLabel* Link : {&urlEmail, &urlWebpage})
    SendMessageW(Link->Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(LinkFont.Get()), FALSE);
}

int TfrmAbout::ShowModal() {
  const HWND Owner = GetWindow(Handle(), GW_OWNER);
  ModalResult = 0;
  if (Owner) EnableWindow(Owner, FALSE);
  ShowWindow(Handle(), SW_SHOW);
  while (ModalResult == 0) {
    MSG Message;
    const BOOL Got = GetMessageW(&Message, nullptr, 0, 0);
    if (Got <= 0) {
      // A quit request belongs to the program's own loop: handed on, and the box goes.
      if (Got == 0) PostQuitMessage(static_cast<int>(Message.wParam));
      ModalResult = IDCANCEL;
      break;
    }
    // Enter, Esc and Tab as in a dialog.
    if (IsDialogMessageW(Handle(), &Message)) continue;
    TranslateMessage(&Message);
    DispatchMessageW(&Message);
  }
  // The owner takes input again before the box goes, so that it becomes the active window.
  if (Owner) EnableWindow(Owner, TRUE);
  if (Handle()) ShowWindow(Handle(), SW_HIDE);
  return ModalResult;
}

void TfrmAbout::FormCreate() { imgIcon.SetIcon(LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_MAINICON))); }

void TfrmAbout::FormShow() { SetFocus(btnOK.Handle()); }

LRESULT TfrmAbout::WindowProc(UINT Message, WPARAM WParam, LPARAM LParam) {
  switch (Message) {
    case WM_SHOWWINDOW:
      if (WParam && LParam == 0) FormShow();
      break;
    case WM_ACTIVATE:
      // The system would focus the box itself; OK is the one control that takes the focus.
      if (LOWORD(WParam) == WA_INACTIVE) break;
      SetFocus(btnOK.Handle());
      return 0;
    case DM_GETDEFID: return MAKELRESULT(idBtnOK, DC_HASDEFID);
    case WM_COMMAND:
      // OK is the default button and the cancel button: Enter and Esc both press it.
      if (HIWORD(WParam) == BN_CLICKED && (LOWORD(WParam) == IDOK || LOWORD(WParam) == IDCANCEL)) {
        ModalResult = IDOK;
        return 0;
      }
      break;
    case WM_CLOSE: ModalResult = IDCANCEL; return 0;
  }
  return TForm::WindowProc(Message, WParam, LParam);
}
