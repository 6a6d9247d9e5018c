#include "cli/Report.h"

#include <cstdio>

#include "archive/Ratio.h"
#include "platform/Calendar.h"
#include "platform/CodePage.h"
#include "touch/StampComposition.h"

namespace {

std::optional<TCalendarTime> StampFields(uint32_t FileDate) {
  const auto Value = DosStampToDateTime(FileDate);
  return Value ? DateTimeToCalendar(*Value) : std::nullopt;
}

std::string FormatStamp(uint32_t FileDate, char Between) {
  const auto C = StampFields(FileDate);
  if (!C) return {};
  char Text[32];
  std::snprintf(Text, sizeof Text, "%04d-%02d-%02d%c%02d:%02d:%02d", C->Year, C->Month, C->Day,
                Between, C->Hour, C->Minute, C->Second);
  return Text;
}

std::string RatioText(uint64_t Size, uint64_t PackedSize) {
  const auto Ratio = RatioPercent(Size, PackedSize);
  return Ratio ? std::to_string(*Ratio) + "%" : "-";
}

const char* OutcomeName(TTouchOutcome Outcome) {
  switch (Outcome) {
    case TTouchOutcome::Completed: return "completed";
    case TTouchOutcome::OpenFailure: return "open failure";
    case TTouchOutcome::ReadFailure: break;
  }
  return "read failure";
}

}  // namespace

std::string StampText(uint32_t FileDate) {
  const std::string Text = FormatStamp(FileDate, ' ');
  return Text.empty() ? "invalid" : Text;
}

std::optional<std::string> IsoStampText(uint32_t FileDate) {
  std::string Text = FormatStamp(FileDate, 'T');
  if (Text.empty()) return std::nullopt;
  return Text;
}

std::string MethodName(uint16_t Method) {
  switch (Method) {
    case 0: return "stored";
    case 8: return "deflate";
    case 9: return "deflate64";
    case 12: return "bzip2";
    case 14: return "lzma";
    case 93: return "zstd";
    case 95: return "xz";
    case 98: return "ppmd";
    case 99: return "aes";
  }
  return std::to_string(Method);
}

std::string EntryLine(const TZIPFile& Entry) {
  char Columns[128];
  std::snprintf(Columns, sizeof Columns, "%-19s %12s %12s %5s  %-9s ",
                StampText(Entry.FileDate).c_str(), std::to_string(Entry.Size).c_str(),
                std::to_string(Entry.PackedSize).c_str(),
                RatioText(Entry.Size, Entry.PackedSize).c_str(), MethodName(Entry.Method).c_str());
  return Columns + ConvertOemToConsole(Entry.FileName);
}

nlohmann::ordered_json ListingJson(const std::string& Archive, int ReadResult, const TEntryList& Entries) {
  nlohmann::ordered_json List = nlohmann::ordered_json::array();
  for (const auto& E : Entries) {
    const auto Time = IsoStampText(E.FileDate);
    List.push_back({
        {"name", ConvertOemToUtf8(E.FileName)},
        {"size", E.Size},
        {"packed_size", E.PackedSize},
        {"method", E.Method},
        {"dos_stamp", E.FileDate},
        {"time", Time ? nlohmann::ordered_json(*Time) : nlohmann::ordered_json(nullptr)},
        {"has_path", E.HasPath},
        {"long_name", E.LongName},
        {"short_name", ConvertOemToUtf8(E.ShortName)},
        {"short_ext", ConvertOemToUtf8(E.ShortExt)},
    });
  }
  return {{"archive", ConvertArgumentToUtf8(Archive)}, {"result", ReadResult}, {"entries", List}};
}

std::string TouchLine(const TArchiveTouch& Touch, bool DryRun) {
  std::string Line = Touch.Archive + ": " + std::to_string(Touch.Result.Rewritten) +
                     (DryRun ? " headers would be rewritten, " : " headers rewritten, ") +
                     std::to_string(Touch.Result.Kept) + " kept";
  if (Touch.ArchiveTime)
    Line += !*Touch.ArchiveTime ? "; archive time not set"
            : DryRun            ? "; archive time would be set"
                                : "; archive time set";
  return DryRun ? Line + " (dry run)" : Line;
}

nlohmann::ordered_json TouchJson(const TArchiveTouch& Touch) {
  return {
      {"archive", ConvertArgumentToUtf8(Touch.Archive)},
      {"outcome", OutcomeName(Touch.Result.Outcome)},
      {"rewritten", Touch.Result.Rewritten},
      {"kept", Touch.Result.Kept},
      {"archive_time", Touch.ArchiveTime ? nlohmann::ordered_json(*Touch.ArchiveTime) : nlohmann::ordered_json(nullptr)},
  };
}

std::string JsonText(const nlohmann::ordered_json& Document) {
  return Document.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}
