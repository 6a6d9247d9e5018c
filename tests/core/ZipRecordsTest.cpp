#include <gtest/gtest.h>

#include "archive/ZipRecords.h"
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
  TOpenedRecord Plain(TZipBuilder()
                          .Add({.Name = "a", .Data = BytesOf("abc"), .Flags = 8,
                                .LocalPackedSize = 3, .Descriptor = TDescriptor::Plain})
                          .Build());
  ASSERT_TRUE(SkipToNextRecord(Plain.Stream, Plain.Header));
  ASSERT_TRUE(ReadSignature(Plain.Stream, Plain.Signature));
  EXPECT_EQ(Plain.Signature, CentralHeaderSignature);

  // A descriptor with its own signature: lands 4 bytes short, on its uncompressed size.
  TOpenedRecord Signed(TZipBuilder()
                           .Add({.Name = "a", .Data = BytesOf("abc"), .Flags = 8,
                                 .LocalPackedSize = 3, .Descriptor = TDescriptor::WithSignature})
                           .Build());
  ASSERT_TRUE(SkipToNextRecord(Signed.Stream, Signed.Header));
  ASSERT_TRUE(ReadSignature(Signed.Stream, Signed.Signature));
  EXPECT_EQ(Signed.Signature, 3u);
}

TEST(ZipRecords, SizesAtTheTopOfTheRangeSkipForward) {
  TOpenedRecord R(TZipBuilder()
                      .Add({.Name = "big", .Data = BytesOf("x"), .Flags = 8,
                            .LocalPackedSize = 0xFFFFFFFF, .LocalSize = 0xFFFFFFFF})
                      .Build());
  const uint64_t Before = R.Stream.Position();
  ASSERT_TRUE(SkipToNextRecord(R.Stream, R.Header));
  EXPECT_EQ(R.Stream.Position(), Before + 0xFFFFFFFFull + 12);
  EXPECT_FALSE(ReadSignature(R.Stream, R.Signature));  // past the end: nothing delivered
}

TEST(ZipRecords, WriteBackChangesOnlyTheStampBytes) {
  TZipLayout Layout;
  const TBytes Original =
      TZipBuilder().Add({.Name = "docs/readme.txt", .Data = BytesOf("hello")}).Build(&Layout);
  TTempDir Dir;
  const std::string Path = Dir.Write("a.zip", Original);
  {
    TFileStream Stream;
    ASSERT_TRUE(Stream.Open(Path, TOpenMode::ReadWrite));
    uint32_t Signature;
    TLocalHeader Header;
    TNameBuffer Name;
    ASSERT_TRUE(ReadSignature(Stream, Signature) && ReadLocalHeader(Stream, Header, Name));
    Header.SetStamp(0x11223344);
    ASSERT_TRUE(WriteBackHeader(Stream, Header, Header.Bytes));
    // Back right after the name, so the skip still lands on the central header.
    ASSERT_TRUE(SkipToNextRecord(Stream, Header) && ReadSignature(Stream, Signature));
    EXPECT_EQ(Signature, CentralHeaderSignature);
    TCentralHeader Central;
    ASSERT_TRUE(ReadCentralHeader(Stream, Central, Name));
    EXPECT_EQ(Name.Text(), "docs/readme.txt");
    Central.SetStamp(0x55667788);
    ASSERT_TRUE(WriteBackHeader(Stream, Central, Central.Bytes));
  }
  TBytes Expected = Original;
  const size_t L = Layout.Local[0] + 10, C = Layout.Central[0] + 12;
  Expected[L] = 0x44, Expected[L + 1] = 0x33, Expected[L + 2] = 0x22, Expected[L + 3] = 0x11;
  Expected[C] = 0x88, Expected[C + 1] = 0x77, Expected[C + 2] = 0x66, Expected[C + 3] = 0x55;
  EXPECT_EQ(ReadBytes(Path), Expected);
}
