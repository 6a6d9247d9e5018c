#include <gtest/gtest.h>

#include "archive/Crc32.h"
#include "archive/ZipRecords.h"
#include "tests/support/TempDir.h"
#include "tests/support/ZipBuilder.h"

namespace {

struct TOpenedRecord {
  TTempDir Dir;
  TFileStream Stream;
  TLocalHeader Header;
  TNameBuffer Name;
  uint32_t Signature = 0;

  TOpenedRecord(const TBytes& Archive, TOpenMode Mode = TOpenMode::Read) {
    EXPECT_TRUE(Stream.Open(Dir.Write("a.zip", Archive), Mode));
    EXPECT_TRUE(ReadSignature(Stream, Signature));
    EXPECT_TRUE(ReadLocalHeader(Stream, Header, Name));
  }
};

}  // namespace

TEST(ZipRecords, NamesAreCutAtZeroAndAt255Bytes) {
  struct TCase {
    std::string Stored, Read;
  } Cases[] = {
      {std::string(255, 'n'), std::string(255, 'n')},
      {std::string(300, 'n'), std::string(255, 'n')},
      {std::string("ab\0cd", 5), "ab"},
  };
  for (const auto& C : Cases) {
    TOpenedRecord R(TZipBuilder().Add({.Name = C.Stored, .Data = BytesOf("x")}).Build());
    EXPECT_EQ(R.Name.Text(), C.Read);
    // The whole name field was consumed: the skip lands on the next record.
    ASSERT_TRUE(SkipToNextRecord(R.Stream, R.Header));
    ASSERT_TRUE(ReadSignature(R.Stream, R.Signature));
    EXPECT_EQ(R.Signature, CentralHeaderSignature);
  }
}

TEST(ZipRecords, SkipAddsTheDataDescriptorForFlagBit3) {
  // Sizes filled in and a 12-byte descriptor: lands on the next signature.
  TOpenedRecord Plain(
      TZipBuilder()
          .Add(
              {.Name = "a", .Data = BytesOf("abc"), .Flags = 8, .LocalPackedSize = 3, .Descriptor = TDescriptor::Plain})
          .Build());
  ASSERT_TRUE(SkipToNextRecord(Plain.Stream, Plain.Header));
  ASSERT_TRUE(ReadSignature(Plain.Stream, Plain.Signature));
  EXPECT_EQ(Plain.Signature, CentralHeaderSignature);

  // A descriptor with its own signature: lands 4 bytes short, on its uncompressed size.
  TOpenedRecord Signed(TZipBuilder()
                           .Add({.Name = "a",
                                 .Data = BytesOf("abc"),
                                 .Flags = 8,
                                 .LocalPackedSize = 3,
                                 .Descriptor = TDescriptor::WithSignature})
                           .Build());
  ASSERT_TRUE(SkipToNextRecord(Signed.Stream, Signed.Header));
  ASSERT_TRUE(ReadSignature(Signed.Stream, Signed.Signature));
  EXPECT_EQ(Signed.Signature, 3u);
}

TEST(ZipRecords, SizesAtTheTopOfTheRangeSkipForward) {
  TOpenedRecord R(
      TZipBuilder()
          .Add(
              {.Name = "big", .Data = BytesOf("x"), .Flags = 8, .LocalPackedSize = 0xFFFFFFFF, .LocalSize = 0xFFFFFFFF})
          .Build());
  const uint64_t Before = R.Stream.Position();
  ASSERT_TRUE(SkipToNextRecord(R.Stream, R.Header));
  EXPECT_EQ(R.Stream.Position(), Before + 0xFFFFFFFFull + 12);
  EXPECT_FALSE(ReadSignature(R.Stream, R.Signature));  // past the end: nothing delivered
}

// The CRC-32 of ZIP files, eight bytes at a time: the check value of "123456789", and the
// bit-by-bit definition for every length up to a few blocks, in pieces split anywhere.
TEST(ZipRecords, Crc32IsTheBitByBitCrcOfAnyPieces) {
  const auto BitByBit = [](const TBytes& Data) {
    uint32_t Crc = 0xFFFFFFFF;
    for (const uint8_t Byte : Data) {
      Crc ^= Byte;
      for (int K = 0; K < 8; ++K) Crc = Crc & 1 ? (Crc >> 1) ^ 0xEDB88320 : Crc >> 1;
    }
    return ~Crc;
  };
  EXPECT_EQ(Crc32(BytesOf("123456789")), 0xCBF43926u);
  TBytes Data;
  for (size_t Length = 0; Length < 80; ++Length) {
    for (size_t Split = 0; Split <= Length; ++Split) {
      const uint32_t Front = Crc32(Data.data(), Split);
      ASSERT_EQ(Crc32(Data.data() + Split, Length - Split, Front), BitByBit(Data)) << Length << " at " << Split;
    }
    Data.push_back(static_cast<uint8_t>(Length * 151 + 7));
  }
}
