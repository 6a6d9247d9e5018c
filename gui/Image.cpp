/*
 * Keeps a copy of the given icon and draws it on WM_PAINT; setting another icon, or null for none,
 * marks the window for repainting.
 */
#include "gui/Image.h"

bool TImage::Create(HWND Parent, int Id, const RECT& Bounds) {
  return CreateWindowOf(L"StamporaImage", "", WS_CHILD | WS_VISIBLE, 0, Bounds, Parent,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(Id)));
}

void TImage::SetIcon(HICON Source) {
  // The copy leaves Source with the caller.
  FIcon.Reset(Source ? CopyIcon(Source) : nullptr);
  if (Handle()) InvalidateRect(Handle(), nullptr, TRUE);
}

LRESULT TImage::WindowProc(UINT Message, WPARAM WParam, LPARAM LParam) {
  if (Message == WM_PAINT) {
    PAINTSTRUCT Paint;
    // Needed without an icon too: it validates the window, else WM_PAINT would keep coming.
    const HDC Canvas = BeginPaint(Handle(), &Paint);
    // Width and height 0: the icon's own size, not the system's icon size.
    if (FIcon) DrawIconEx(Canvas, 0, 0, FIcon.Get(), 0, 0, 0, nullptr, DI_NORMAL);
    EndPaint(Handle(), &Paint);
    return 0;
  }
  return TWindow::WindowProc(Message, WParam, LParam);
}
