#include "cli/ExitStatus.h"

#include "platform/FileSystem.h"
#include "touch/MessageTexts.h"

bool IsNoArchiveFile(const std::string& Path) {
  const TPathKind Kind = PathKindOf(Path);
  return Kind == TPathKind::Folder || Kind == TPathKind::Other;
}

bool IsRefusal(TArchiveMessage Message) {
  return Message == TArchiveMessage::NotRegular || Message == TArchiveMessage::JournalMismatch ||
         Message == TArchiveMessage::JournalDamaged || Message == TArchiveMessage::RollbackDue ||
         Message == TArchiveMessage::HardLinked;
}

TExitStatus ExitStatusFor(size_t FailedArchives, size_t Refused) {
  if (Refused > 0) return esUsage;
  return FailedArchives == 0 ? esSuccess : esFailure;
}

int CheckStatusFor(size_t FailedArchives, size_t ChangingArchives) {
  // Failures are tested first: one failed and five changing archives give 2.
  if (FailedArchives > 0) return 2;
  return ChangingArchives > 0 ? 1 : 0;
}
