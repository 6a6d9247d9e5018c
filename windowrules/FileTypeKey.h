#pragma once
// What the shell's answer for a name (its type's icon and name) depends on: the shell
// answers by extension alone, so a list asks once per key.
#include <string>
#include <string_view>

// The extension from the last dot, in ASCII lower case; empty for a name without one;
// "\\" for any folder's name (one that ends in "\\").
std::string FileTypeKey(std::string_view Name);
// Whether Name's key is Key, without making it: a store of a million names asks this of
// each name against the name before's key.
bool HasFileTypeKey(std::string_view Name, std::string_view Key);
