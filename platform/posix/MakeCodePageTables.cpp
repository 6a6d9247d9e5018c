// Writes the source of the OEM code page tables (CodePageTables.h) from the build
// machine's iconv, which the tests compare them with again.
// Usage: MakeCodePageTables OUTPUT.cpp
#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr unsigned SingleBytePages[] = {437, 737, 775, 850, 852, 855, 857, 858, 860,
                                        861, 862, 863, 864, 865, 866, 869, 874};
constexpr unsigned DoubleBytePages[] = {932, 936, 949, 950};

// Marks in the tables for what is not a character: NoCharacter where nothing decodes, LeadByte for
// a byte that needs a second one.
constexpr char16_t NoCharacter = 0xFFFD, LeadByte = 0xFFFE;

[[noreturn]] void Fail(const std::string& Why) {
  std::fprintf(stderr, "MakeCodePageTables: %s\n", Why.c_str());
  std::exit(1);
}

struct TDecoded {
  // Incomplete means that the bytes so far are the start of a longer sequence, which is how a lead
  // byte is recognised.
  enum { Character, Invalid, Incomplete } Kind;
  char16_t Value = 0;
};

// Bytes through iconv into UTF-32: one character, or why not. A page that gave more than
// one character, or one beyond 16 bits, for a byte or a pair would not fit the tables.
TDecoded Decode(iconv_t Cd, const std::string& Bytes, unsigned Page) {
  // One descriptor serves a whole page, so the state left by the sequence before is reset first.
  iconv(Cd, nullptr, nullptr, nullptr, nullptr);
  // Room for four characters, so that a sequence giving two is seen as such by the length check
  // below instead of failing for lack of space.
  char32_t Out[4] = {};
  char* In = const_cast<char*>(Bytes.data());
  size_t InLeft = Bytes.size();
  char* OutPtr = reinterpret_cast<char*>(Out);
  size_t OutLeft = sizeof Out;
  if (iconv(Cd, &In, &InLeft, &OutPtr, &OutLeft) == static_cast<size_t>(-1)) {
    if (errno == EINVAL) return {TDecoded::Incomplete};
    if (errno == EILSEQ) return {TDecoded::Invalid};
    Fail("CP" + std::to_string(Page) + ": iconv failed");
  }
  // Exactly four bytes must have been written. Values from 0xFFFE up are refused too, since 0xFFFE
  // in a table would read as a lead byte.
  if (sizeof Out - OutLeft != sizeof(char32_t) || Out[0] >= LeadByte)
    Fail("CP" + std::to_string(Page) + ": a sequence gives no single 16-bit character");
  return {TDecoded::Character, static_cast<char16_t>(Out[0])};
}

iconv_t Open(unsigned Page) {
  const std::string Name = "CP" + std::to_string(Page);
  // With the byte order named, iconv writes no byte order mark, which would count as another
  // character. Decode reads the result as char32_t, so this relies on a little-endian machine.
  const iconv_t Cd = iconv_open("UTF-32LE", Name.c_str());
  if (Cd == reinterpret_cast<iconv_t>(-1)) Fail(Name + ": iconv has no such code page");
  return Cd;
}

void WriteArray(std::ofstream& Out, const std::string& Name, const std::vector<char16_t>& Values) {
  Out << "constexpr char16_t " << Name << "[" << Values.size() << "] = {";
  // Six characters, as in 0x20AC, and the terminator fit.
  char Hex[8];
  for (size_t I = 0; I < Values.size(); ++I) {
    std::snprintf(Hex, sizeof Hex, "0x%04X", static_cast<unsigned>(Values[I]));
    Out << (I % 16 == 0 ? "\n  " : " ") << Hex << ",";
  }
  Out << "\n};\n";
}

std::vector<char16_t> ByteTable(iconv_t Cd, unsigned Page) {
  std::vector<char16_t> Bytes(256);
  for (unsigned B = 0; B < 256; ++B) {
    const TDecoded D = Decode(Cd, std::string(1, static_cast<char>(B)), Page);
    // Each byte is tried alone: a character gives its value, the start of a pair LeadByte,
    // anything else NoCharacter.
    Bytes[B] = D.Kind == TDecoded::Character ? D.Value : D.Kind == TDecoded::Incomplete ? LeadByte : NoCharacter;
  }
  return Bytes;
}

std::vector<char16_t> PairTable(iconv_t Cd, unsigned Page, const std::vector<char16_t>& Bytes) {
  // One row of 256 trail bytes for each lead byte from 0x80 up. Lead 0x81 with trail 0x40 lands at
  // 1 * 256 + 64 = 320. Rows of bytes that lead nothing stay filled with NoCharacter.
  std::vector<char16_t> Pairs(128 * 256, NoCharacter);
  for (unsigned Lead = 0; Lead < 256; ++Lead) {
    if (Bytes[Lead] != LeadByte) continue;
    // Lead - 0x80 is unsigned and would wrap round to an index far outside the table.
    if (Lead < 0x80) Fail("CP" + std::to_string(Page) + ": a lead byte below 0x80");
    for (unsigned Trail = 0; Trail < 256; ++Trail) {
      const std::string Pair{static_cast<char>(Lead), static_cast<char>(Trail)};
      const TDecoded D = Decode(Cd, Pair, Page);
      if (D.Kind == TDecoded::Character) Pairs[(Lead - 0x80) * 256 + Trail] = D.Value;
    }
  }
  return Pairs;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) Fail("usage: MakeCodePageTables OUTPUT.cpp");
  std::ofstream Out(argv[1], std::ios::binary | std::ios::trunc);
  Out << "// Made by MakeCodePageTables from the build machine's iconv.\n"
         "#include \"platform/posix/CodePageTables.h\"\n\nnamespace {\n\n";
  // The rows of the final table are gathered here while the arrays go straight to the file,
  // because the arrays must be declared before the table that names them.
  std::string Entries;
  const auto Add = [&](unsigned Page, bool DoubleByte) {
    const iconv_t Cd = Open(Page);
    const std::string Name = "Cp" + std::to_string(Page);
    const std::vector<char16_t> Bytes = ByteTable(Cd, Page);
    // A single-byte page gets nullptr for its pairs, so a lead byte in it would point to a table
    // that does not exist.
    if (!DoubleByte && std::find(Bytes.begin(), Bytes.end(), LeadByte) != Bytes.end())
      Fail("CP" + std::to_string(Page) + ": a byte of a single-byte page starts a pair");
    WriteArray(Out, Name + "Bytes", Bytes);
    if (DoubleByte) WriteArray(Out, Name + "Pairs", PairTable(Cd, Page, Bytes));
    iconv_close(Cd);
    Entries +=
        "  {" + std::to_string(Page) + ", " + Name + "Bytes, " + (DoubleByte ? Name + "Pairs" : "nullptr") + "},\n";
  };
  for (const unsigned Page : SingleBytePages) Add(Page, false);
  for (const unsigned Page : DoubleBytePages) Add(Page, true);
  Out << "\n}  // namespace\n\nconst TCodePageTable CodePageTables[] = {\n"
      << Entries << "};\nconst size_t CodePageTableCount = sizeof CodePageTables / sizeof CodePageTables[0];\n";
  // The stream is not checked before this: a failed open or an earlier failed write also shows
  // here, and the exit code then tells the build.
  if (!Out.flush()) Fail(std::string(argv[1]) + ": cannot be written");
  return 0;
}
