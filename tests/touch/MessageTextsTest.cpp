// The one table from results to messages: each scanner result's box.
#include <gtest/gtest.h>

#include "archive/Archives.h"
#include "touch/MessageTexts.h"

TEST(MessageTexts, ScannerResultsAndTheirBoxes) {
  const struct {
    int ReadResult;
    TArchiveMessage Message;
    const char* Text;
  } Cases[] = {
      {rrOK, TArchiveMessage::None, nullptr},
      {rrOpenFailed, TArchiveMessage::OpenError, OpenErrorText},
      {rrReadFailed, TArchiveMessage::ReadError, ReadErrorText},
      {rrNotZIP, TArchiveMessage::NotZIP, ReadErrorText},  // the same box
      {rrNotFound, TArchiveMessage::NotFound, NotFoundText},
      {rrNotRegular, TArchiveMessage::NotRegular, NotRegularText},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.ReadResult);
    EXPECT_EQ(ScanMessage(C.ReadResult), C.Message);
    EXPECT_EQ(MessageForm(C.Message).Text, C.Text);
  }
  EXPECT_EQ(MessageForm(TArchiveMessage::TouchError).Text, TouchErrorText);
}
