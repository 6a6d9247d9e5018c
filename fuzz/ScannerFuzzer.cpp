// The scanner on any input: every result code is allowed, but the entries it lists must
// be consistent, and nothing may crash, leak or read outside its buffers.
#include <cstdlib>

#include "archive/Archives.h"
#include "archive/Utf8Text.h"
#include "archive/ZipRecords.h"
#include "fuzz/MemoryFile.h"

namespace {

void Check(bool Ok) {
  if (!Ok) std::abort();
}

bool HasSeparator(const std::string& Name) { return Name.find_first_of("\\:") != std::string::npos; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  static TMemoryFile File;
  File.Fill(TFuzzBytes(Data, Data + Size));
  TEntryList List;
  const TReadResult Code = ReadZIPFile(File.Path(), List);

  Check(Code != TReadResult::NotRegular && Code != TReadResult::Cancelled);
  if (Code != TReadResult::OK && Code != TReadResult::ReadFailed) Check(List.empty());
  // Every listed header took at least its fixed part from the file.
  Check(List.size() <= Size / (SignatureSize + LocalHeaderSize));
  for (const TZIPFile& E : List) {
    // The shown name: UTF-8 whatever the stored bytes were; the 8.3 parts count characters.
    Check(IsValidUtf8(E.FileName));
    Check(E.FileName.find('/') == std::string::npos);
    Check(E.FileName.find('\0') == std::string::npos);
    Check(E.HasPath == HasSeparator(E.FileName));
    Check(Utf8Length(E.ShortName) <= 8 && Utf8Length(E.ShortExt) <= 3);
    if (E.LongName) Check(E.ShortName.empty() && E.ShortExt.empty());
  }
  return 0;
}
