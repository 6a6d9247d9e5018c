#include "touch/TouchOutcome.h"

const char* OutcomeName(TTouchOutcome Outcome) {
  switch (Outcome) {
    case TTouchOutcome::Completed: return "completed";
    case TTouchOutcome::OpenFailure: return "open failure";
    case TTouchOutcome::ReadFailure: break;
    case TTouchOutcome::WriteFailure: return "write failure";
    case TTouchOutcome::JournalFailure: return "journal failure";
    case TTouchOutcome::JournalMismatch: return "journal mismatch";
    case TTouchOutcome::Unfinished: return "unfinished";
    case TTouchOutcome::Cancelled: return "cancelled";
    case TTouchOutcome::JournalDamaged: return "journal damaged";
    case TTouchOutcome::RollbackDue: return "rollback due";
    case TTouchOutcome::JournalStays: return "journal stays";
    case TTouchOutcome::HardLinked: return "hard linked";
    case TTouchOutcome::Signed: return "signed";
  }
  return "read failure";
}
