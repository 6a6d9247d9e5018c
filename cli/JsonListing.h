#pragma once
// The listing as one JSON document, written piece by piece while the archives are read, so
// that no archive's entries are ever held together:
// {"format": 1, "archives": [{"archive": ..., "entries": [...], "result": ..., "detail": ...,
//  "offset": ..., "signed": ..., "unnamed_records": ...}, ...]}
#include <string>

#include "archive/Archives.h"
#include "touch/ArchiveLoad.h"

class TJsonListing {
public:
  // Starts the document in Text; every call appends to it.
  explicit TJsonListing(std::string& Text);

  void BeginArchive(const std::string& Archive);
  void AddEntry(const TZIPFile& Entry);
  // The load's result and the scanner's report close the archive: they are known only after
  // its entries.
  void EndArchive(const TLoadResult& Result, const TReadReport& Report);
  void Finish();

private:
  std::string& Text;
  bool FirstArchive = true, FirstEntry = true;
};
