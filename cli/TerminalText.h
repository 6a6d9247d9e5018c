#pragma once
// Text from archives and folders as the terminal may safely get it.
#include <string>
#include <string_view>

// Control characters (C0, DEL, and C1 as UTF-8 writes them) as visible escapes such as
// \x1b, so that a name can neither move the cursor nor retitle or clear the terminal.
std::string EscapeControls(std::string_view Text);
