#include "touch/TouchArchiveFile.h"

#include <tuple>

#include "platform/FileSystem.h"
#include "platform/FileTimes.h"

bool TouchArchiveFile(const std::string& FileName, const StampOptions& Options, std::optional<double> Old) {
  return ReplaceLastWriteTime(FileName, [&](double Now) { return ComposeStamp(Old.value_or(Now), Options); });
}

std::optional<bool> ArchiveFileTimeChanges(const std::string& FileName, const StampOptions& Options) {
  const auto Old = FileLastWriteLocal(FileName);
  if (!Old) return std::nullopt;
  const auto Was = DateTimeToCalendar(*Old), Would = DateTimeToCalendar(ComposeStamp(*Old, Options));
  if (!Was || !Would) return std::nullopt;
  const auto ToTheSecond = [](const TCalendarTime& C) {
    return std::tie(C.Year, C.Month, C.Day, C.Hour, C.Minute, C.Second);
  };
  return ToTheSecond(*Was) != ToTheSecond(*Would);
}
