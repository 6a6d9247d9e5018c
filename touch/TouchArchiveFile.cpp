#include "touch/TouchArchiveFile.h"

#include "platform/FileTimes.h"

bool TouchArchiveFile(const std::string& FileName, const StampOptions& Options) {
  return ReplaceLastWriteTime(FileName, [&](double Old) { return ComposeStamp(Old, Options); });
}
