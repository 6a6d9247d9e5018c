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

std::string ReadCancelledText(const std::string& Before) {
  constexpr std::string_view Said = "eading cancelled: the list is as it was";
  if (Before.empty()) return "R" + std::string(Said);
  // Cancelled once more: said once.
  if (Before.ends_with(Said)) return Before;
  return Before + "; r" + std::string(Said);
}
