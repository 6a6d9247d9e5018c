#include "gui/Form.h"

#include <utility>

TForm::TForm(std::string Name) : FName(std::move(Name)) {}
