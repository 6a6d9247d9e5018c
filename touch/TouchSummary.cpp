#include "touch/TouchSummary.h"

#include <iterator>

namespace {

std::string Counted(size_t Count, const char* One, const char* Many, const TCountText& Number) {
  return Number(Count) + " " + (Count == 1 ? One : Many);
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

std::string ListingStatusText(size_t Entries, size_t Selected, const TCountText& Number) {
  if (Entries == 0) return "No entries";
  std::string Text = Counted(Entries, "entry", "entries", Number);
  if (Selected > 0) Text += ", " + Number(Selected) + " selected";
  return Text;
}

std::string TouchSummaryText(const TArchiveTouchResult& Result, const TCountText& Number) {
  // Beside the list's count of its entries, the touch counts the same ones.
  std::string Text = Counted(Result.RewrittenEntries - Result.RewrittenUnlistedEntries, "entry", "entries", Number) +
                     " touched, " + Counted(Result.Rewritten - Result.RewrittenUnlisted, "header", "headers", Number);
  size_t Kept = 0, Reasons = 0;
  for (const size_t Count : Result.KeptEntriesFor) {
    Kept += Count;
    Reasons += Count > 0;
  }
  if (Kept > 0) {
    // One reason is named alone; several each with their count.
    Text += "; " + Number(Kept) + " kept: ";
    const char* Between = "";
    for (size_t R = 0; R < KeepReasonCount; ++R) {
      if (Result.KeptEntriesFor[R] == 0) continue;
      Text += Between;
      if (Reasons > 1) Text += Number(Result.KeptEntriesFor[R]) + " ";
      Text += KeepReasonTexts[R];
      Between = ", ";
    }
  }
  if (Result.RewrittenUnlisted > 0)
    Text += "; also " +
            Counted(Result.RewrittenUnlistedEntries, "folder or empty file", "folders and empty files", Number) +
            " the list does not show, " + Counted(Result.RewrittenUnlisted, "header", "headers", Number);
  if (Result.ArchiveTime)
    Text += *Result.ArchiveTime ? "; the archive's own time set" : "; the archive's own time not set";
  return Text;
}
