#pragma once
// A picture box that shows an icon of its own (a copy of the one it was given) at the
// icon's own size in its top left corner, on the button face.
#include "gui/UniqueHandle.h"
#include "gui/Window.h"

class TImage : public TWindow {
public:
  bool Create(HWND Parent, int Id, const RECT& Bounds);
  void SetIcon(HICON Source);
  HICON Icon() const { return FIcon.Get(); }

protected:
  LRESULT WindowProc(UINT Message, WPARAM WParam, LPARAM LParam) override;

private:
  TUniqueIcon FIcon;
};
