#pragma once
// The tool bar: a strip along the window's top edge with a border line along its bottom,
// holding speed buttons at the places the design gives them.
#include "gui/Panel.h"

class TToolBar : public TPanel {
protected:
  LRESULT WindowProc(UINT Message, WPARAM WParam, LPARAM LParam) override;
};
