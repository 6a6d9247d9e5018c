#include "cli/ListSubcommand.h"

#include <optional>
#include <ostream>

#include "archive/Archives.h"
#include "archive/EmptyArchive.h"
#include "cli/ExitStatus.h"
#include "cli/JsonListing.h"
#include "cli/NameForm.h"
#include "cli/OutputBatch.h"
#include "cli/Report.h"
#include "cli/TerminalText.h"
#include "touch/ArchiveLoad.h"
#include "touch/Journal.h"
#include "touch/MessageTexts.h"

// Each entry goes out as it is read, so that a listing holds one entry at a time however
// many the archive has.
int RunList(const TCommandLine& Line, std::ostream& Out, std::ostream& Err) {
  size_t Failed = 0, Refused = 0;
  TOutputBatch Batch{Out};
  std::optional<TJsonListing> Json;
  if (Line.Json) Json.emplace(Batch.Text);
  bool FirstShown = true;
  const TScanOptions Scan{.All = Line.All, .Names = CommandLineNames(Line.Json)};
  for (const std::string& Archive : Line.Archives) {
    // Several archives are told apart as ls tells directories apart, each headed once
    // something of it is shown.
    bool Headed = false;
    const auto Head = [&] {
      if (Headed) return;
      Headed = true;
      if (Line.Archives.size() > 1) {
        if (!FirstShown) Batch.Text += '\n';
        Batch.Text += EscapeControls(Archive);
        Batch.Text += ":\n";
      }
      FirstShown = false;
    };
    if (Json) Json->BeginArchive(Archive);
    const auto Show = [&](TZIPFile&& Entry) {
      if (Json) {
        Json->AddEntry(Entry);
      } else {
        Head();
        AppendEntryLine(Batch.Text, Entry, Line.All);
        Batch.Text += '\n';
      }
      Batch.Spill();
    };
    const TArchiveLoad Load =
        IsNoArchiveFile(Archive) ? TArchiveLoad{TReadResult::NotRegular} : LoadZIPFile(Archive, Show, Scan);
    TLoadResult Result = Load.Result;
    if (Load.RolledBack) {
      Batch.Flush();
      Out.flush();
      Err << MessageLine(TArchiveMessage::RolledBack, EscapeControls(Archive)) << "\n";
    }
    // The window tells an archive of no entries as no archive; in a pipeline it is just empty.
    if (Result == TLoadResult(TReadResult::NotZIP) && IsEmptyArchive(Archive)) Result = TReadResult::OK;
    if (Json) Json->EndArchive(Result, Load.Read);
    else if (Result == TLoadResult(TReadResult::OK)) Head();
    if (const TArchiveMessage Message = LoadMessage(Result); Message != TArchiveMessage::None) {
      // The entries found before the failure come first.
      Batch.Flush();
      Out.flush();
      Err << MessageLine(Message, EscapeControls(Archive), SystemErrorText(Load.Read.Reason),
                         EscapeControls(JournalPathOf(Archive)), Load.Read.Damage)
          << "\n";
      ++(IsRefusal(Message) ? Refused : Failed);
    } else if (Load.Read.Signed && !Json) {
      // Listed as any archive; that a touch leaves it is worth knowing before one.
      Err << MessageLine(TArchiveMessage::SignedApk, EscapeControls(Archive)) << "\n";
    }
  }
  if (Json) Json->Finish();
  Batch.Flush();
  return ExitStatusFor(Failed, Refused);
}
