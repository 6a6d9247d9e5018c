// The one table from results to messages: each load's result's box.
#include <gtest/gtest.h>

#include "archive/Archives.h"
#include "touch/MessageTexts.h"

TEST(MessageTexts, LoadResultsAndTheirBoxes) {
  const struct {
    const char* What;
    // Takes a read's result or a journal's refusal alike, so one table serves both.
    TLoadResult Result;
    TArchiveMessage Message;
    // None has no text at all, hence the null. EXPECT_EQ on C strings compares addresses, so a
    // null is fine here and a copy with the same letters would not match.
    const char* Text;
  } Cases[] = {
      {"read", TReadResult::OK, TArchiveMessage::None, nullptr},
      {"open failed", TReadResult::OpenFailed, TArchiveMessage::OpenError, OpenErrorText},
      {"read failed", TReadResult::ReadFailed, TArchiveMessage::ReadError, ReadErrorText},
      {"not a ZIP", TReadResult::NotZIP, TArchiveMessage::NotZIP, ReadErrorText},  // the same box
      {"not found", TReadResult::NotFound, TArchiveMessage::NotFound, NotFoundText},
      {"not regular", TReadResult::NotRegular, TArchiveMessage::NotRegular, NotRegularText},
      {"unfinished touch", TJournalRefusal::Unfinished, TArchiveMessage::Unfinished, UnfinishedText},
      {"journal mismatch", TJournalRefusal::Mismatch, TArchiveMessage::JournalMismatch, JournalMismatchText},
      {"journal damaged", TJournalRefusal::Damaged, TArchiveMessage::JournalDamaged, JournalDamagedText},
      {"journal stays", TJournalRefusal::Stays, TArchiveMessage::JournalStays, JournalStaysText},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.What);
    // The message is checked apart from its text because texts can repeat: NotZIP and ReadError
    // both show ReadErrorText.
    EXPECT_EQ(LoadMessage(C.Result), C.Message);
    EXPECT_EQ(MessageForm(C.Message).Text, C.Text);
  }
  // No row above leads to TouchError, so its text is checked on its own.
  EXPECT_EQ(MessageForm(TArchiveMessage::TouchError).Text, TouchErrorText);
}
