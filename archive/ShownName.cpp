#include "archive/ShownName.h"

#include <optional>

#include "archive/Crc32.h"
#include "archive/StrFuncs.h"
#include "archive/Utf8Text.h"
#include "archive/ZipRecords.h"
#include "platform/CodePage.h"

namespace {

// The UTF-8 name of a version 1 Unicode Path field written for Stored.
std::optional<std::string_view> UnicodePath(std::string_view Stored, const uint8_t* Extra, size_t ExtraLength) {
  size_t Size = 0;
  const uint8_t* Field = Extra ? FindExtraField(Extra, ExtraLength, UnicodePathTag, Size) : nullptr;
  if (!Field || Size < UnicodePathName || Field[UnicodePathVersion] != 1) return std::nullopt;
  const auto* Bytes = reinterpret_cast<const uint8_t*>(Stored.data());
  if (ReadLE32(Field + UnicodePathCrc) != Crc32(Bytes, Stored.size())) return std::nullopt;
  return std::string_view(reinterpret_cast<const char*>(Field + UnicodePathName), Size - UnicodePathName);
}

std::string_view UpToZero(std::string_view Text) { return Text.substr(0, Text.find('\0')); }

std::string Decode(std::string_view Stored, uint16_t Flags, const uint8_t* Extra, size_t ExtraLength) {
  if (Flags & FlagUtf8Name) return RepairUtf8(UpToZero(Stored));
  if (const auto Path = UnicodePath(Stored, Extra, ExtraLength)) return RepairUtf8(UpToZero(*Path));
  const std::string_view Name = UpToZero(Stored);
  if (!HasHighByte(Name) || IsValidUtf8(Name)) return std::string(Name);
  return ConvertOemToUtf8(Name);
}

}  // namespace

std::string ShownName(std::string_view Stored, uint16_t Flags, const uint8_t* Extra, size_t ExtraLength) {
  return ReplaceString(Decode(Stored, Flags, Extra, ExtraLength), "/", "\\");
}

bool ReadShownName(TFileStream& Stream, std::string_view Stored, uint16_t Flags, uint16_t ExtraLength,
                   std::vector<uint8_t>& Extra, std::string& Shown) {
  Extra.resize(Flags & FlagUtf8Name ? 0 : ExtraLength);
  if (!Extra.empty() && (Stream.Read(Extra.data(), Extra.size()) != Extra.size() ||
                         !Stream.Move(-static_cast<int64_t>(Extra.size()))))
    return false;
  Shown = ShownName(Stored, Flags, Extra.data(), Extra.size());
  return true;
}
