#pragma once
// A plain container in the button-face colour, no bevel, that holds controls and passes
// their notifications on to its own parent, so the form answers them as its own.
#include "gui/Window.h"

class TPanel : public TWindow {
public:
  bool Create(HWND Parent, int Id, const RECT& Bounds);

protected:
  LRESULT WindowProc(UINT Message, WPARAM WParam, LPARAM LParam) override;
};
