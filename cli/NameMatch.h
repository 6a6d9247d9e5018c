#pragma once
// Entry names matched against the names a user gives with --only.
#include <string>

// Whether Name matches Pattern, both UTF-8: "*" stands for any run of characters, the
// separators included (as zip and unzip match), "?" for one character; "/" and "\" are the
// same separator; upper and lower case differ, as the touch pass compares names.
bool MatchesPattern(const std::string& Pattern, const std::string& Name);
