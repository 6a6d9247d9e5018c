/*
 * Reads local headers from small built archives and checks where SkipToNextRecord leaves the
 * stream. Each test reads the signature and header first, then skips, then reads the next
 * signature to see where it landed.
 */
#include <gtest/gtest.h>

#include "archive/ZipRecords.h"
#include "tests/support/TempDir.h"
#include "tests/support/ZipBuilder.h"

namespace {

// Members are destroyed in reverse order, so Stream goes before the Dir that holds its file.
struct TOpenedRecord {
  TTempDir Dir;
  TFileStream Stream;
  TLocalHeader Header;
  TNameBuffer Name;
  uint32_t Signature = 0;

  TOpenedRecord(const TBytes& Archive, TOpenMode Mode = TOpenMode::Read) {
    // EXPECT rather than ASSERT, since a fatal assertion returns from the function and cannot be
    // used in a constructor.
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
    // For the 300-byte name, 45 bytes do not fit the result but still have to be read past.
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
  // The skip covers 3 data bytes and 12 more, but this descriptor has 16: signature, CRC, packed
  // size, size. The last 4 are read as the signature, hence 3.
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
  // 0xFFFFFFFF + 12 does not fit 32 bits and would wrap to 11, so the sum has to be made in 64
  // bits. The skip itself succeeds beyond the end of the file; the read after it fails.
  EXPECT_EQ(R.Stream.Position(), Before + 0xFFFFFFFFull + 12);
  EXPECT_FALSE(ReadSignature(R.Stream, R.Signature));  // past the end: nothing delivered
}
