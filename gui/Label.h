#pragma once
// A static text that sizes itself to its caption and draws it in a colour of its own,
// underlined on request, on the button face. It takes no focus. Mouse presses, releases
// and completed left clicks reach virtual handlers that fire the matching events; it
// shows the cursor-table cursor its Cursor names and, given a popup menu, shows that
// menu when the right button is released over it.
#include <functional>
#include <string>

#include "gui/PopupMenu.h"
#include "gui/UniqueHandle.h"
#include "gui/Window.h"

enum class TMouseButton { mbLeft, mbRight, mbMiddle };
// Shift: the MK_ flags of the mouse message; X and Y in the label's client coordinates.
using TMouseEvent = std::function<void(TMouseButton Button, UINT Shift, int X, int Y)>;

class TLabel : public TWindow {
public:
  // At Where (the parent's client coordinates), in the parent's font.
  bool Create(HWND Parent, int Id, const std::string& Caption, POINT Where);

  std::string Caption() const;
  void SetCaption(const std::string& Value);
  COLORREF FontColor() const { return FFontColor; }
  void SetFontColor(COLORREF Value);
  void SetUnderlined(bool Value);
  // The font it draws with: the one WM_SETFONT gave it, underlined when asked.
  HFONT DrawnFont() const;

  // An index into the cursor table; an index without an entry shows the arrow.
  int Cursor = 0;
  // Not owned; must outlive the label's window.
  const TPopupMenu* PopupMenu = nullptr;
  std::function<void()> OnClick;
  TMouseEvent OnMouseDown, OnMouseUp;

protected:
  // A left press and release both over the label; fires OnClick.
  virtual void Click();
  virtual void MouseDown(TMouseButton Button, UINT Shift, int X, int Y);
  virtual void MouseUp(TMouseButton Button, UINT Shift, int X, int Y);
  LRESULT WindowProc(UINT Message, WPARAM WParam, LPARAM LParam) override;

private:
  std::wstring WideCaption() const;
  void ApplyFont();
  void AutoSize() const;
  void Paint() const;
  void LeftButtonUp(UINT Shift, int X, int Y);

  COLORREF FFontColor = GetSysColor(COLOR_WINDOWTEXT);
  bool FUnderlined = false;
  TUniqueGdiObject<HFONT> UnderlinedFont;
  // A left press on the label that is not yet released; the release completes a click.
  bool Pressed = false;
};
