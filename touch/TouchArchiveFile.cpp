/*
 * Sets a file's last-write time, or tells without writing whether that would change it. An instant
 * is handled as whole seconds since 1970, other choices through ComposeStamp.
 */
#include "touch/TouchArchiveFile.h"

#include <tuple>

#include "platform/FileSystem.h"
#include "platform/FileTimes.h"

bool TouchArchiveFile(const std::string& FileName, const TStampChoice& Choice, std::optional<double> Old) {
  // A moment given as such is the file's time, whatever the local zone makes of it.
  if (const auto* Instant = std::get_if<TStampInstant>(&Choice)) return SetLastWriteUnix(FileName, Instant->Seconds);
  return ReplaceLastWriteTime(FileName, [&](double Now) { return ComposeStamp(Old.value_or(Now), Choice); });
}

std::optional<bool> ArchiveFileTimeChanges(const std::string& FileName, const TStampChoice& Choice) {
  if (const auto* Instant = std::get_if<TStampInstant>(&Choice)) {
    const auto Seconds = FileLastWriteUnix(FileName);
    if (!Seconds) return std::nullopt;
    return *Seconds != Instant->Seconds;
  }
  const auto Old = FileLastWriteLocal(FileName);
  if (!Old) return std::nullopt;
  const auto Was = DateTimeToCalendar(*Old), Would = DateTimeToCalendar(ComposeStamp(*Old, Choice));
  // A composed time without a calendar form gives nothing too, which TouchArchive reports as an
  // error and not as unchanged.
  if (!Was || !Would) return std::nullopt;
  // C must stay a reference: the returned tuple refers to its fields, and a copy would be gone
  // before the comparison.
  const auto ToTheSecond = [](const TCalendarTime& C) {
    return std::tie(C.Year, C.Month, C.Day, C.Hour, C.Minute, C.Second);
  };
  return ToTheSecond(*Was) != ToTheSecond(*Would);
}
