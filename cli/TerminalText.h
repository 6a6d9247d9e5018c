#pragma once
// Text from archives and folders as the terminal may safely get it.
#include <string>
#include <string_view>

// Control characters (C0 with NUL, DEL, and C1 as UTF-8 writes them) as visible escapes
// such as \x1b, so that a name can neither move the cursor nor retitle or clear the
// terminal; and the bidirectional controls, the line and paragraph separators and the
// invisible format characters as \u202e and the like, so that a name shows what it holds.
std::string EscapeControls(std::string_view Text);
// An entry's name as EscapeControls shows it, each backslash doubled: a stored "\x1b"
// (four characters) shows as \\x1b, so an escape shown is always one the program wrote.
// Not where "\" is the Separator the names show with (Windows): there it is one already.
std::string EscapeName(std::string_view Text, char Separator);
