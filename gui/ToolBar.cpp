/*
 * Paints the panel's etched bottom line itself and redraws the whole strip on a size change, which
 * then still goes on to the panel like the other messages.
 */
#include "gui/ToolBar.h"

LRESULT TToolBar::WindowProc(UINT Message, WPARAM WParam, LPARAM LParam) {
  switch (Message) {
    case WM_PAINT: {
      PAINTSTRUCT Paint;
      const HDC Canvas = BeginPaint(Handle(), &Paint);
      RECT Client;
      GetClientRect(Handle(), &Client);
      DrawEdge(Canvas, &Client, EDGE_ETCHED, BF_BOTTOM);
      EndPaint(Handle(), &Paint);
      return 0;
    }
    case WM_SIZE:
      // The line moves with the bottom edge.
      InvalidateRect(Handle(), nullptr, TRUE);
      break;
  }
  return TPanel::WindowProc(Message, WParam, LParam);
}
