#include "archive/ShownName.h"

#include <optional>

#include "archive/Crc32.h"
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

// Up to the first zero byte, unless the whole of it is asked for.
std::string_view UpToZero(std::string_view Text, const TNameForm& Form) {
  return Form.Whole ? Text : Text.substr(0, Text.find('\0'));
}

// The common name, ASCII up to its first zero byte, shown in one pass: every reading of it
// gives the same text. False, with Shown left to be overwritten, for a byte beyond ASCII.
bool ShownAscii(std::string_view Stored, std::string& Shown, const TNameForm& Form) {
  Shown.resize(Stored.size());
  // Plain pointers: a write through the string would have its own address read again.
  const char* In = Stored.data();
  char* const Out = Shown.data();
  const bool Whole = Form.Whole;
  size_t I = 0;
  for (const size_t Size = Stored.size(); I < Size && (In[I] != '\0' || Whole); ++I) {
    const char C = In[I];
    if (static_cast<unsigned char>(C) >= 0x80) return false;
    Out[I] = C == '/' ? Form.Separator : C;
  }
  Shown.resize(I);
  return true;
}

// Into Shown, whose room a walk reuses from header to header.
void Decode(std::string_view Stored, uint16_t Flags, const uint8_t* Extra, size_t ExtraLength, std::string& Shown,
            const TNameForm& Form) {
  const auto Path = Flags & FlagUtf8Name ? std::nullopt : UnicodePath(Stored, Extra, ExtraLength);
  if (!Path && ShownAscii(Stored, Shown, Form)) return;
  const std::string_view Name = UpToZero(Stored, Form);
  if (Flags & FlagUtf8Name) Shown = RepairUtf8(Name);
  else if (Path) Shown = RepairUtf8(UpToZero(*Path, Form));
  else if (IsValidUtf8(Name)) Shown.assign(Name);
  else Shown = ConvertOemToUtf8(Name);
  if (Form.Separator == '/') return;
  for (size_t At = Shown.find('/'); At != std::string::npos; At = Shown.find('/', At + 1)) Shown[At] = Form.Separator;
}

}  // namespace

std::string ShownName(std::string_view Stored, uint16_t Flags, const uint8_t* Extra, size_t ExtraLength,
                      const TNameForm& Form) {
  std::string Shown;
  Decode(Stored, Flags, Extra, ExtraLength, Shown, Form);
  return Shown;
}

bool ReadShownName(TFileStream& Stream, std::string_view Stored, uint16_t NameLength, uint16_t Flags,
                   uint16_t ExtraLength, std::vector<uint8_t>& Extra, std::string& Shown, const TNameForm& Form) {
  // Rarely: a name past what the name reading keeps, read again whole from its start.
  std::string Whole;
  if (Form.Whole && NameLength > Stored.size()) {
    Whole.resize(NameLength);
    if (!Stream.Move(-static_cast<int64_t>(NameLength)) || Stream.Read(Whole.data(), NameLength) != NameLength)
      return false;
    Stored = Whole;
  }
  Extra.resize(Flags & FlagUtf8Name ? 0 : ExtraLength);
  if (!Extra.empty() &&
      (Stream.Read(Extra.data(), Extra.size()) != Extra.size() || !Stream.Move(-static_cast<int64_t>(Extra.size()))))
    return false;
  Decode(Stored, Flags, Extra.data(), Extra.size(), Shown, Form);
  return true;
}
