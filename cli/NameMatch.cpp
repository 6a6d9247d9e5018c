#include "cli/NameMatch.h"

#include <algorithm>
#include <utility>

#include "archive/StrFuncs.h"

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

bool Matches(const std::vector<uint32_t>& P, const std::vector<uint32_t>& N) {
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

std::string WithBackslashes(const std::string& Text) { return ReplaceString(Text, "/", "\\"); }

}  // namespace

TNamePatterns::TNamePatterns(const std::vector<std::string>& Patterns) : Used(Patterns.size()) {
  for (size_t I = 0; I < Patterns.size(); ++I) {
    const std::string& P = Patterns[I];
    if (P.find_first_of("*?") == std::string::npos) {
      Names[WithBackslashes(P)].push_back(I);
      continue;
    }
    std::vector<uint32_t> C = Characters(P);
    const bool Any = std::all_of(C.begin(), C.end(), [](uint32_t Ch) { return Ch == '*'; });
    Wildcards.push_back({std::move(C), Any, I});
  }
}

bool TNamePatterns::Matches(const std::string& Name) {
  if (Name.size() < 2 || (Name.back() != '/' && Name.back() != '\\')) return MatchesAsGiven(Name);
  const bool Whole = MatchesAsGiven(Name);
  const bool Bare = MatchesAsGiven(Name.substr(0, Name.size() - 1));
  return Whole || Bare;
}

bool TNamePatterns::MatchesAsGiven(const std::string& Name) {
  bool Matched = false;
  auto Use = [&](size_t Index) { Matched = Used[Index] = true; };
  if (!Names.empty()) {
    // The names the list shows hold "\" only; a copy is made for any other.
    const auto Found = Name.find('/') == std::string::npos ? Names.find(Name) : Names.find(WithBackslashes(Name));
    if (Found != Names.end())
      for (size_t Index : Found->second) Use(Index);
  }
  std::vector<uint32_t> NameCharacters;
  bool Split = false;
  for (const TWildcard& W : Wildcards) {
    // Once the name has matched, a pattern already used has nothing left to tell.
    if (Matched && Used[W.Index]) continue;
    if (!W.Any && !std::exchange(Split, true)) NameCharacters = Characters(Name);
    if (W.Any || ::Matches(W.Characters, NameCharacters)) Use(W.Index);
  }
  return Matched;
}

std::vector<size_t> TNamePatterns::Unused() const {
  std::vector<size_t> Result;
  for (size_t I = 0; I < Used.size(); ++I)
    if (!Used[I]) Result.push_back(I);
  return Result;
}

bool MatchesPattern(const std::string& Pattern, const std::string& Name) {
  return TNamePatterns({Pattern}).Matches(Name);
}
