#include "windowrules/WorkStatus.h"

#include <cstdint>
#include <string_view>

int WorkPercent(uint64_t Done, uint64_t Total) {
  if (Total == 0) return 0;
  if (Done >= Total) return 100;
  // Files are far smaller than this; a total that large is divided first, not overflowed.
  return static_cast<int>(Total <= UINT64_MAX / 100 ? Done * 100 / Total : Done / (Total / 100));
}

std::string WorkText(TWork Work, uint64_t Done, uint64_t Total) {
  const char* What = "Reading the archive...";
  if (Work == TWork::Touching) What = "Touching the entries...";
  if (Work == TWork::Undoing) What = "Undoing the last touch...";
  if (Work == TWork::Sorting) What = "Sorting the list...";
  if (Total == 0) return What;
  return std::string(What) + " " + std::to_string(WorkPercent(Done, Total)) + "%";
}

namespace {

// After Before (maybe nothing): how a read that left the list as it was ended, said once.
std::string ListKeptText(const std::string& Before, std::string_view Said) {
  // Its first letter is a capital when it is all there is.
  if (Before.ends_with(Said.substr(1))) return Before;
  if (!Before.empty()) return Before + "; " + std::string(Said);
  std::string Text(Said);
  Text[0] = static_cast<char>(Text[0] - 'a' + 'A');
  return Text;
}

}  // namespace

std::string ReadCancelledText(const std::string& Before) {
  return ListKeptText(Before, "reading cancelled: the list is as it was");
}

std::string ReadFailedText(const std::string& Before) {
  return ListKeptText(Before, "reading failed: the list is as it was");
}
