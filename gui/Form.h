#pragma once
// A top-level window with a component name, under which its settings are kept.
#include <string>

#include "gui/Window.h"

class TForm : public TWindow {
public:
  explicit TForm(std::string Name);
  const std::string& Name() const { return FName; }

private:
  std::string FName;
};
