#pragma once
#include <string>

// Source with every occurrence of Pattern replaced by Replacement, the search starting
// again at the beginning after each replacement, so that no occurrence is left. Source is
// taken by value: the scanner hands over each name it has just made.
std::string ReplaceString(std::string Source, const std::string& Pattern, const std::string& Replacement);
