#include "cli/NameMatch.h"

#include <cstdint>
#include <vector>

namespace {

// A text as characters: each UTF-8 sequence (a lead byte with its continuation bytes)
// packed into one number, so that "?" takes a whole "ä"; "/" counts as "\".
std::vector<uint32_t> Characters(const std::string& Text) {
  std::vector<uint32_t> Result;
  for (size_t I = 0; I < Text.size();) {
    const bool Lead = (static_cast<unsigned char>(Text[I]) & 0xC0) == 0xC0;
    uint32_t C = static_cast<unsigned char>(Text[I++]);
    for (int More = 0; Lead && More < 3 && I < Text.size() && (Text[I] & 0xC0) == 0x80; ++More)
      C = C << 8 | static_cast<unsigned char>(Text[I++]);
    Result.push_back(C == '/' ? '\\' : C);
  }
  return Result;
}

}  // namespace

bool MatchesPattern(const std::string& Pattern, const std::string& Name) {
  const auto P = Characters(Pattern), N = Characters(Name);
  size_t Pi = 0, Ni = 0;
  // The last "*" seen: where the pattern resumes after it, and the name position from
  // which it is tried to take one character more when the rest fails.
  bool Star = false;
  size_t StarPi = 0, StarNi = 0;
  while (Ni < N.size()) {
    if (Pi < P.size() && P[Pi] == '*') {
      Star = true;
      StarPi = ++Pi;
      StarNi = Ni;
    } else if (Pi < P.size() && (P[Pi] == '?' || P[Pi] == N[Ni])) {
      ++Pi;
      ++Ni;
    } else if (Star) {
      Pi = StarPi;
      Ni = ++StarNi;
    } else {
      return false;
    }
  }
  while (Pi < P.size() && P[Pi] == '*') ++Pi;
  return Pi == P.size();
}
