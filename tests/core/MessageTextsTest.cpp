// The one table from results to messages: each scanner result's box.
#include <gtest/gtest.h>

#include "archive/Archives.h"
#include "touch/MessageTexts.h"

TEST(MessageTexts, ScannerResultsAndTheirBoxes) {
  const struct {
    int ReadResult;
    TArchiveMessage Message;
    const char* Caption;
    const char* Text;
  } Cases[] = {
      {rrOK, TArchiveMessage::None, nullptr, nullptr},
      {rrOpenFailed, TArchiveMessage::OpenError, OpenArchiveCaption, OpenErrorText},
      {rrReadFailed, TArchiveMessage::ReadError, OpenArchiveCaption, ReadErrorText},
      {rrNotZIP, TArchiveMessage::NotZIP, OpenArchiveCaption, ReadErrorText},  // the same box
      {rrNotFound, TArchiveMessage::NotFound, OpenArchiveCaption, NotFoundText},
      {rrNotRegular, TArchiveMessage::NotRegular, OpenArchiveCaption, NotRegularText},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.ReadResult);
    EXPECT_EQ(ScanMessage(C.ReadResult), C.Message);
    EXPECT_EQ(MessageForm(C.Message).Caption, C.Caption);
    EXPECT_EQ(MessageForm(C.Message).Text, C.Text);
  }
  EXPECT_EQ(MessageForm(TArchiveMessage::TouchError).Caption, TouchArchiveCaption);
  EXPECT_EQ(MessageForm(TArchiveMessage::TouchError).Text, TouchErrorText);
}
