#include "archive/StrFuncs.h"

#include <algorithm>

std::string ReplaceString(std::string Source, const std::string& Pattern, const std::string& Replacement) {
  std::string Text = std::move(Source);
  if (Pattern.empty() || Pattern == Replacement) return Text;
  // One character for another, as the scanner asks for every name: one pass, in place (no
  // replacement can make a new occurrence).
  if (Pattern.size() == 1 && Replacement.size() == 1) {
    std::replace(Text.begin(), Text.end(), Pattern[0], Replacement[0]);
    return Text;
  }
  // A replacement that holds the pattern would recreate it forever: replace each
  // occurrence once instead (no caller passes one).
  const bool Restarts = Replacement.find(Pattern) == std::string::npos;
  // Nothing before the last replacement held the pattern, so a new occurrence can only
  // start where it overlaps the replaced text: searching from there is the same as
  // searching again from the first character.
  const size_t Overlap = Pattern.size() - 1;
  size_t From = 0;
  for (size_t At = Text.find(Pattern); At != std::string::npos; At = Text.find(Pattern, From)) {
    Text.replace(At, Pattern.size(), Replacement);
    From = !Restarts ? At + Replacement.size() : At > Overlap ? At - Overlap : 0;
  }
  return Text;
}
