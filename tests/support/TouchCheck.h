#pragma once
// Runs the touch pass on a file and checks the rule it keeps: after a failure the file is
// byte for byte as it was; after a completed pass it has its old length and differs only in
// the 4 stamp bytes of headers, each holding the stamp composed from the one it replaced
// (or, for one that cannot be read, the stamp that owes it nothing),
// and, unless DosOnly, in time values inside those headers' extra fields, each holding the
// composed moment (32-bit Unix or 64-bit NTFS time; the options' instant when given).
#include <string>
#include <vector>

#include "tests/support/DirectoryStamps.h"
#include "tests/support/TempDir.h"
#include "touch/TouchEntries.h"

// A header as a plain walk over the bytes finds it (local headers by their sizes, or by what
// their data descriptor or ZIP64 field states, then central headers), without the code
// under test.
struct TStampSite {
  bool Local = false;
  size_t Index = 0;   // among the headers of its kind
  size_t Offset = 0;  // of the 4 stamp bytes
  uint32_t Stamp = 0;
  size_t ExtraOffset = 0, ExtraLength = 0;
};
std::vector<TStampSite> StampSites(const TBytes& Archive);

struct TTouchCheck {
  TTouchResult Result;
  // The headers whose stamp changed, in file order, as "L0 L2 C0 C1 C2".
  std::string Changed;
  // How many time values inside extra fields changed.
  size_t ExtraTimes = 0;
};

// Reports every breach of the rule as a test failure.
TTouchCheck TouchAndCheck(const std::string& Path, const TStampChoice& Options, const TEntryChoice& Entries = {},
                          const TTouchSettings& Settings = {});

// The same check of a completed touch of the file Before that left the file After, made by
// whatever ran the pass (the window's Touch command); Result stays at its default.
TTouchCheck CompareTouched(const TBytes& Before, const TBytes& After, const TStampChoice& Options,
                           bool DosOnly = false);

const char* OutcomeName(TTouchOutcome Outcome);

#ifndef _WIN32
// Info-ZIP's own test of every entry's data; native only, since Wine runs no Linux programs.
bool UnzipTestPasses(const std::string& Path, const std::string& Password = "");
#endif
