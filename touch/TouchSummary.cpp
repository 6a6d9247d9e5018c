/*
 * Composes the status bar's sentences from counts alone. A touch's summary grows left to right:
 * entries and headers, then the kept entries with their reasons, then the archive's own time. The
 * last two parts are left out when there is nothing to tell.
 */
#include "touch/TouchSummary.h"

#include <iterator>

namespace {

// Only 1 takes the singular, so zero reads "0 entries".
std::string Counted(size_t Count, const char* One, const char* Many) {
  return std::to_string(Count) + " " + (Count == 1 ? One : Many);
}

// In the order of TKeepReason.
constexpr const char* KeepReasonTexts[] = {
    "outside 1980-2099",
    "encrypted, checked against the old time",
    "not later than the new stamp",
    "old stamp unreadable",
};
// Catches a missing text, but not two texts in the wrong order.
static_assert(std::size(KeepReasonTexts) == KeepReasonCount, "a text for every reason");

}  // namespace

std::string ListingStatusText(size_t Entries, size_t Selected) {
  if (Entries == 0) return "No entries";
  std::string Text = Counted(Entries, "entry", "entries");
  if (Selected > 0) Text += ", " + std::to_string(Selected) + " selected";
  return Text;
}

std::string TouchSummaryText(const TArchiveTouchResult& Result) {
  std::string Text = Counted(Result.RewrittenEntries, "entry", "entries") + " touched, " +
                     Counted(Result.Rewritten, "header", "headers");
  size_t Kept = 0, Reasons = 0;
  // With counts 2, 0, 1, 0 this gives Kept 3 and Reasons 2, and the text reads "; 3 kept: 2
  // outside 1980-2099, 1 not later than the new stamp".
  for (const size_t Count : Result.KeptEntriesFor) {
    Kept += Count;
    Reasons += Count > 0;
  }
  if (Kept > 0) {
    // One reason is named alone; several each with their count.
    Text += "; " + std::to_string(Kept) + " kept: ";
    const char* Between = "";
    for (size_t R = 0; R < KeepReasonCount; ++R) {
      if (Result.KeptEntriesFor[R] == 0) continue;
      Text += Between;
      if (Reasons > 1) Text += std::to_string(Result.KeptEntriesFor[R]) + " ";
      Text += KeepReasonTexts[R];
      Between = ", ";
    }
  }
  // Tested twice: first whether there is an answer at all, then what it is.
  if (Result.ArchiveTime)
    Text += *Result.ArchiveTime ? "; the archive's own time set" : "; the archive's own time not set";
  return Text;
}
