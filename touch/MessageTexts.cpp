#include "touch/MessageTexts.h"

#include <variant>

#include "archive/Archives.h"
#include "platform/FileSystem.h"
#include "touch/Journal.h"

TMessageForm MessageForm(TArchiveMessage Message) {
  switch (Message) {
    case TArchiveMessage::None: break;
    case TArchiveMessage::NotFound: return {NotFoundText};
    case TArchiveMessage::OpenError: return {OpenErrorText, OpenErrorLine};
    case TArchiveMessage::ReadOnly: return {OpenErrorText, ReadOnlyLine};
    case TArchiveMessage::ReadError: return {ReadErrorText, ReadErrorLine};
    case TArchiveMessage::NotZIP: return {ReadErrorText, NotZIPLine};
    case TArchiveMessage::TouchError: return {TouchErrorText};
    case TArchiveMessage::NotRegular: return {NotRegularText};
    case TArchiveMessage::WriteError: return {WriteErrorText};
    case TArchiveMessage::JournalError: return {JournalErrorText};
    case TArchiveMessage::TemporaryJournalError: return {TemporaryJournalErrorText};
    case TArchiveMessage::JournalMismatch: return {JournalMismatchText};
    case TArchiveMessage::Unfinished: return {UnfinishedText};
    case TArchiveMessage::Cancelled: return {CancelledText};
    case TArchiveMessage::NotARecord: return {NotARecordText};
    case TArchiveMessage::RecordGone: return {RecordGoneText};
    case TArchiveMessage::ArchiveChanged: return {ArchiveChangedText};
    case TArchiveMessage::JournalDamaged: return {JournalDamagedText};
    case TArchiveMessage::RollbackDue: return {RollbackDueText};
    case TArchiveMessage::JournalStays: return {JournalStaysText};
    case TArchiveMessage::HardLinked: return {HardLinkedText};
    case TArchiveMessage::ArchiveReplaced: return {ArchiveReplacedText};
    case TArchiveMessage::RolledBack: return {RolledBackText};
    case TArchiveMessage::SignedApk: return {SignedApkText};
  }
  return {nullptr};
}

namespace {

TArchiveMessage ScanMessage(TReadResult Result) {
  switch (Result) {
    case TReadResult::OK: return TArchiveMessage::None;
    case TReadResult::OpenFailed: return TArchiveMessage::OpenError;
    case TReadResult::NotFound: return TArchiveMessage::NotFound;
    case TReadResult::NotRegular: return TArchiveMessage::NotRegular;
    case TReadResult::NotZIP: return TArchiveMessage::NotZIP;
    case TReadResult::ReadFailed:
    case TReadResult::Cancelled: break;
  }
  return TArchiveMessage::ReadError;
}

TArchiveMessage RefusalMessage(TJournalRefusal Refusal) {
  switch (Refusal) {
    case TJournalRefusal::Unfinished: break;
    case TJournalRefusal::Mismatch: return TArchiveMessage::JournalMismatch;
    case TJournalRefusal::Damaged: return TArchiveMessage::JournalDamaged;
    case TJournalRefusal::Stays: return TArchiveMessage::JournalStays;
  }
  return TArchiveMessage::Unfinished;
}

}  // namespace

TArchiveMessage LoadMessage(const TLoadResult& Result) {
  if (const auto* Refusal = std::get_if<TJournalRefusal>(&Result)) return RefusalMessage(*Refusal);
  return ScanMessage(std::get<TReadResult>(Result));
}

TArchiveMessage TouchMessage(TTouchOutcome Outcome) {
  switch (Outcome) {
    case TTouchOutcome::Completed: break;
    case TTouchOutcome::OpenFailure: return TArchiveMessage::OpenError;
    case TTouchOutcome::ReadFailure: return TArchiveMessage::ReadError;
    case TTouchOutcome::WriteFailure: return TArchiveMessage::WriteError;
    case TTouchOutcome::JournalFailure: return TArchiveMessage::JournalError;
    case TTouchOutcome::JournalMismatch: return TArchiveMessage::JournalMismatch;
    case TTouchOutcome::Unfinished: return TArchiveMessage::Unfinished;
    case TTouchOutcome::Cancelled: return TArchiveMessage::Cancelled;
    case TTouchOutcome::JournalDamaged: return TArchiveMessage::JournalDamaged;
    case TTouchOutcome::RollbackDue: return TArchiveMessage::RollbackDue;
    case TTouchOutcome::JournalStays: return TArchiveMessage::JournalStays;
    case TTouchOutcome::HardLinked: return TArchiveMessage::HardLinked;
    case TTouchOutcome::Signed: return TArchiveMessage::SignedApk;
  }
  return TArchiveMessage::None;
}

TArchiveMessage PathMessage(const std::string& Path) {
  switch (PathKindOf(Path)) {
    case TPathKind::Missing: return TArchiveMessage::NotFound;
    case TPathKind::Folder:
    case TPathKind::Other: return TArchiveMessage::NotRegular;
    case TPathKind::RegularFile: break;
  }
  return TArchiveMessage::None;
}

std::string MessageText(const char* Text, const std::string& FileName, const std::string& Journal) {
  std::string Result = Text;
  // Both places found in the text first: the names may hold a "%s" or a "%j" of their own.
  const size_t Name = Result.find("%s"), Beside = Result.find("%j");
  const auto Put = [&](size_t At, const std::string& What) {
    if (At != std::string::npos) Result.replace(At, 2, What);
  };
  const std::string JournalName = Beside == std::string::npos || !Journal.empty() ? Journal : JournalPathOf(FileName);
  if (Name != std::string::npos && Beside != std::string::npos && Name < Beside) {
    Put(Beside, JournalName);
    Put(Name, FileName);
  } else {
    Put(Name, FileName);
    Put(Beside, JournalName);
  }
  return Result;
}

std::string MessageText(TArchiveMessage Message, const std::string& FileName, const TArchiveDamage& Damage) {
  std::string Text = MessageText(MessageForm(Message).Text, FileName);
  if (Damage.Found()) Text += "\n" + Damage.Text();
  return Text;
}

std::string MessageLine(TArchiveMessage Message, const std::string& FileName, const std::string& Reason,
                        const std::string& Journal, const TArchiveDamage& Damage) {
  if (Damage.Found()) return "stampora: " + FileName + ": " + Damage.Text();
  // The box's form is the name, an empty line and the sentences: on a terminal the name
  // leads the line instead.
  const TMessageForm Form = MessageForm(Message);
  std::string Sentences = Form.Line ? Form.Line : Form.Text;
  if (Sentences.starts_with("%s\n\n")) Sentences.erase(0, 4);
  Sentences = MessageText(Sentences.c_str(), FileName, Journal);
  std::string Line = "stampora: " + FileName + ": " + Sentences;
  if (!Reason.empty()) Line += " (" + Reason + ")";
  return Line;
}
