#pragma once
// The about box: the program's name, version and icon, the copyright line and two links.
// Built hidden at start and shown modally as often as asked; hidden again, not destroyed.
#include "components/UrlLabel.h"
#include "gui/Form.h"
#include "gui/Image.h"
#include "gui/Label.h"
#include "gui/Panel.h"
#include "gui/PushButton.h"
#include "gui/UniqueHandle.h"

class TfrmAbout : public TForm {
public:
  TfrmAbout();
  ~TfrmAbout() override;

  // Builds the box from the design, hidden, owned by Owner (the main window).
  bool Create(HWND Owner);
  // Shows the box and runs its own message loop, the owner disabled, until OK, Enter, Esc
  // or the close box ends it; then hides it. Returns the modal result (IDOK, or IDCANCEL
  // for the close box).
  int ShowModal();

  // Controls, by their design names. btnOK answers to IDOK; Esc sends IDCANCEL.
  enum TControlId : int {
    idBtnOK = IDOK,
    idPanel1 = 100,
    idLblAppTitle,
    idLblVersion,
    idLblCopyright,
    idImgIcon,
    idLblEmail,
    idLblWWW,
    idUrlEmail,
    idUrlWebpage,
  };
  TPushButton btnOK;
  TPanel Panel1;
  TLabel lblAppTitle, lblVersion, lblCopyright;
  TImage imgIcon;
  TLabel lblEmail, lblWWW;
  TUrlLabel urlEmail, urlWebpage;

  // Handlers: once when built, and at every showing.
  void FormCreate();
  void FormShow();

protected:
  LRESULT WindowProc(UINT Message, WPARAM WParam, LPARAM LParam) override;

private:
  void CreatePanel();
  // Zero while the box is up; set, it ends the modal loop.
  int ModalResult = 0;
  TUniqueGdiObject<HFONT> Font, LinkFont;
};

// The running program's about box, built right after the main window; none before.
extern TfrmAbout* frmAbout;
