#pragma once
// A flat button with a picture left of its caption: no border until the mouse is over it,
// sunken while pressed, picture and caption greyed while disabled. It is not a tab stop.
// A click reaches the parent as BN_CLICKED, as from any button.
#include <windows.h>
#include <commctrl.h>

#include "gui/Control.h"

class TSpeedButton : public TControl {
public:
  TSpeedButton() = default;
  TSpeedButton(const TSpeedButton&) = delete;
  TSpeedButton& operator=(const TSpeedButton&) = delete;

  // Picture: an index into Pictures, which must outlive the button.
  bool Create(HWND Parent, int Id, const char* Caption, const RECT& Bounds, HIMAGELIST Pictures, int Picture);
  // The same pictures at another size (another DPI); they too must outlive the button.
  void SetPictures(HIMAGELIST Value);
  // Of one picture, as drawn.
  SIZE PictureSize() const;

private:
  // Drawing and the hot state; the rest is the button's own.
  bool ButtonMessage(UINT Message, WPARAM WParam, LPARAM LParam, LRESULT& Result);
  void Draw(const DRAWITEMSTRUCT& Item) const;
  void SetHot(bool Value);

  HIMAGELIST Pictures = nullptr;
  int Picture = -1;
  bool Hot = false;
};
