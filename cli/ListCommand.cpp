#include "cli/ListCommand.h"

#include <ostream>

#include "archive/Archives.h"
#include "cli/ExitStatus.h"
#include "cli/Report.h"
#include "cli/TerminalText.h"
#include "touch/MessageTexts.h"

int RunList(const TCommandLine& Line, std::ostream& Out, std::ostream& Err) {
  size_t Failed = 0;
  bool FirstShown = true;
  nlohmann::ordered_json Listings = nlohmann::ordered_json::array();
  for (const std::string& Archive : Line.Archives) {
    TEntryList Entries;
    const int Result = ReadZIPFile(Archive, Entries);
    if (const TArchiveMessage Message = ScanMessage(Result); Message != TArchiveMessage::None) {
      Err << MessageText(Message, EscapeControls(Archive)) << "\n";
      ++Failed;
    }
    if (Line.Json) {
      Listings.push_back(ListingJson(Archive, Result, Entries));
      continue;
    }
    if (Result != rrOK) continue;
    // Several archives are told apart as ls tells directories apart.
    if (Line.Archives.size() > 1) Out << (FirstShown ? "" : "\n") << EscapeControls(Archive) << ":\n";
    FirstShown = false;
    // Lines go out in batches: one stream call per line costs as much as the line itself.
    std::string Batch;
    for (const auto& Entry : Entries) {
      AppendEntryLine(Batch, Entry);
      Batch += '\n';
      if (Batch.size() >= 64 * 1024) {
        Out << Batch;
        Batch.clear();
      }
    }
    Out << Batch;
  }
  if (Line.Json) Out << JsonText({{"archives", Listings}}) << "\n";
  return ExitStatusFor(Failed);
}
