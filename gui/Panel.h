#pragma once
// A plain container in the button-face colour that holds controls and passes their
// notifications on to its own parent, so the form answers them as its own. It has no
// bevel unless given one.
#include "gui/Window.h"

enum class TPanelBevel { None, Raised, Lowered };

class TPanel : public TWindow {
public:
  bool Create(HWND Parent, int Id, const RECT& Bounds);
  // Each bevel is one pixel wide: the outer one along the edge, the inner one inside it.
  void SetBevels(TPanelBevel Inner, TPanelBevel Outer);

protected:
  LRESULT WindowProc(UINT Message, WPARAM WParam, LPARAM LParam) override;

private:
  bool HasBevel() const { return BevelInner != TPanelBevel::None || BevelOuter != TPanelBevel::None; }
  void PaintBevels() const;
  TPanelBevel BevelInner = TPanelBevel::None, BevelOuter = TPanelBevel::None;
};
