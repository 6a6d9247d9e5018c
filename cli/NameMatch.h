#pragma once
// Entry names matched against the names a user gives with --only.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

// Patterns and names are UTF-8: "*" stands for any run of characters, the separators
// included (as zip and unzip match), "?" for one character; "/" and "\" are the same
// separator; upper and lower case differ, as the touch pass compares names.
//
// The patterns of one run, compiled once: a pattern without a wildcard is a name and is
// looked up in a hash set, so that a thousand names cost one lookup per entry.
class TNamePatterns {
public:
  explicit TNamePatterns(const std::vector<std::string>& Patterns);

  // Whether Name matches any of the patterns; every pattern that matches counts as used.
  // A folder's name matches with or without the separator that ends it.
  bool Matches(const std::string& Name);
  // The indices of the patterns that no name has matched so far, in the order given.
  std::vector<size_t> Unused() const;

private:
  bool MatchesAsGiven(const std::string& Name);

  struct TWildcard {
    std::vector<uint32_t> Characters;
    bool Any = false;  // nothing but stars: matches every name
    size_t Index = 0;  // among the patterns given
  };

  std::unordered_map<std::string, std::vector<size_t>> Names;  // "/" written as "\"
  std::vector<TWildcard> Wildcards;
  std::vector<bool> Used;
};

// Whether Name matches Pattern.
bool MatchesPattern(const std::string& Pattern, const std::string& Name);
