#include "touch/MessageTexts.h"

#include "archive/Archives.h"

TMessageForm MessageForm(TArchiveMessage Message) {
  switch (Message) {
    case TArchiveMessage::None: break;
    case TArchiveMessage::NotFound: return {OpenArchiveCaption, NotFoundText};
    case TArchiveMessage::OpenError: return {OpenArchiveCaption, OpenErrorText};
    // A failed touch reads like a failed load: the file is not the archive it was.
    case TArchiveMessage::ReadError: return {OpenArchiveCaption, ReadErrorText};
    case TArchiveMessage::TouchError: return {TouchArchiveCaption, TouchErrorText};
    case TArchiveMessage::NotRegular: return {OpenArchiveCaption, NotRegularText};
  }
  return {nullptr, nullptr};
}

TArchiveMessage ScanMessage(int ReadResult) {
  switch (ReadResult) {
    case rrOK: return TArchiveMessage::None;
    case rrOpenFailed: return TArchiveMessage::OpenError;
    case rrNotFound: return TArchiveMessage::NotFound;
    case rrNotRegular: return TArchiveMessage::NotRegular;
  }
  return TArchiveMessage::ReadError;
}

std::string MessageText(const char* Text, const std::string& FileName) {
  std::string Result = Text;
  if (const size_t At = Result.find("%s"); At != std::string::npos)
    Result.replace(At, 2, FileName);
  return Result;
}

std::string MessageText(TArchiveMessage Message, const std::string& FileName) {
  return MessageText(MessageForm(Message).Text, FileName);
}
