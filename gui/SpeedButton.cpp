/*
 * An owner-drawn push button with a picture beside its caption, flat until the mouse is over it or
 * it is pressed. Windows sends an owner-drawn button's WM_DRAWITEM to the parent, so painting
 * depends on that message coming back here in its reflected form. Mouse messages only flip the hot
 * flag and invalidate; Draw then works out the whole look afresh from that flag and the item
 * state.
 */
#include "gui/SpeedButton.h"

#include <iterator>
#include <string>

#include "gui/Subclass.h"
#include "gui/UniqueHandle.h"
#include "gui/Window.h"

namespace {
// Between picture and caption, for a picture of 16 pixels; in proportion for others.
constexpr int PictureGap = 4;
}  // namespace

bool TSpeedButton::Create(HWND Parent, int Id, const char* Caption, const RECT& Bounds, HIMAGELIST Pictures,
                          int Picture) {
  this->Pictures = Pictures;
  this->Picture = Picture;
  if (!CreateControl(L"BUTTON", Caption, BS_OWNERDRAW | WS_CLIPSIBLINGS, 0, Bounds, Parent, Id)) return false;
  return TSubclass<TSpeedButton, &TSpeedButton::ButtonMessage>::Install(Wnd, *this);
}

void TSpeedButton::SetPictures(HIMAGELIST Value) {
  Pictures = Value;
  InvalidateRect(Wnd, nullptr, FALSE);
}

SIZE TSpeedButton::PictureSize() const {
  int Width = 0, Height = 0;
  ImageList_GetIconSize(Pictures, &Width, &Height);
  return {Width, Height};
}

bool TSpeedButton::ButtonMessage(UINT Message, WPARAM, LPARAM LParam, LRESULT& Result) {
  switch (Message) {
    case WM_REFLECTED_DRAWITEM:
      Draw(*reinterpret_cast<const DRAWITEMSTRUCT*>(LParam));
      Result = TRUE;
      return true;
    case WM_MOUSEMOVE:
      if (!Hot) {
        // A leave request is good for one WM_MOUSELEAVE, so each entry asks anew; Hot keeps
        // further moves from asking again or repainting.
        TRACKMOUSEEVENT Track{sizeof(Track), TME_LEAVE, Wnd, 0};
        TrackMouseEvent(&Track);
        SetHot(true);
      }
      break;
    case WM_MOUSELEAVE: SetHot(false); break;
  }
  // Mouse messages are noted but left unhandled, so the button's own processing of them still
  // runs.
  return false;
}

void TSpeedButton::SetHot(bool Value) {
  Hot = Value;
  // No background erase is needed, as Draw fills the whole rectangle first.
  InvalidateRect(Wnd, nullptr, FALSE);
}

void TSpeedButton::Draw(const DRAWITEMSTRUCT& Item) const {
  const HDC Canvas = Item.hDC;
  RECT Area = Item.rcItem;
  const bool Enabled = !(Item.itemState & ODS_DISABLED);
  const bool Down = Item.itemState & ODS_SELECTED;
  FillRect(Canvas, &Area, GetSysColorBrush(COLOR_BTNFACE));
  if (Enabled && (Down || Hot)) DrawEdge(Canvas, &Area, Down ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);

  // Holds 63 characters and the terminator; a longer caption is cut.
  wchar_t Caption[64] = L"";
  const int Length = GetWindowTextW(Wnd, Caption, static_cast<int>(std::size(Caption)));
  const HGDIOBJ OldFont = SelectObject(Canvas, reinterpret_cast<HFONT>(SendMessageW(Wnd, WM_GETFONT, 0, 0)));
  SIZE Text{};
  GetTextExtentPoint32W(Canvas, Caption, Length, &Text);
  // Picture and caption side by side, centred together; pressed, they move by a pixel.
  const int Shift = Down ? 1 : 0;
  // The picture's width serves as its height too, so pictures are taken as square. At 24 pixels
  // the gap is 4 * 24 / 16 = 6.
  const int Size = PictureSize().cx, Gap = PictureGap * Size / 16;
  // In a button 100 wide, a 16-pixel picture, gap 4 and text 40 leave 40 over: the picture starts
  // at 20, the text at 40.
  const int Left = Area.left + (Area.right - Area.left - Size - Gap - Text.cx) / 2 + Shift;
  const int PictureTop = Area.top + (Area.bottom - Area.top - Size) / 2 + Shift;
  const int TextLeft = Left + Size + Gap;
  const int TextTop = Area.top + (Area.bottom - Area.top - Text.cy) / 2 + Shift;
  SetBkMode(Canvas, TRANSPARENT);
  if (Enabled) {
    ImageList_Draw(Pictures, Picture, Canvas, Left, PictureTop, ILD_TRANSPARENT);
    SetTextColor(Canvas, GetSysColor(COLOR_BTNTEXT));
    TextOutW(Canvas, TextLeft, TextTop, Caption, Length);
  } else {
    // ImageList_GetIcon makes a new icon that the caller must destroy; the owner here does so once
    // the greyed picture is drawn.
    const TUniqueIcon Icon(ImageList_GetIcon(Pictures, Picture, ILD_NORMAL));
    DrawStateW(Canvas, nullptr, nullptr, reinterpret_cast<LPARAM>(Icon.Get()), 0, Left, PictureTop, Size, Size,
               DST_ICON | DSS_DISABLED);
    DrawStateW(Canvas, nullptr, nullptr, reinterpret_cast<LPARAM>(Caption), Length, TextLeft, TextTop, Text.cx, Text.cy,
               DST_TEXT | DSS_DISABLED);
  }
  SelectObject(Canvas, OldFont);
}
