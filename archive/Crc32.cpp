#include "archive/Crc32.h"

#include <array>

namespace {

// Slicing by eight: table K holds the CRC of a byte followed by K zero bytes, so eight bytes
// take eight independent lookups instead of a chain of eight.
using TCrcTables = std::array<std::array<uint32_t, 256>, 8>;

TCrcTables MakeTables() {
  TCrcTables Tables{};
  for (uint32_t N = 0; N < 256; ++N) {
    uint32_t C = N;
    for (int K = 0; K < 8; ++K) C = C & 1 ? (C >> 1) ^ 0xEDB88320 : C >> 1;
    Tables[0][N] = C;
  }
  for (uint32_t N = 0; N < 256; ++N)
    for (size_t K = 1; K < Tables.size(); ++K)
      Tables[K][N] = (Tables[K - 1][N] >> 8) ^ Tables[0][Tables[K - 1][N] & 0xFF];
  return Tables;
}

uint32_t LE32At(const uint8_t* Data) {
  return Data[0] | static_cast<uint32_t>(Data[1]) << 8 | static_cast<uint32_t>(Data[2]) << 16 |
         static_cast<uint32_t>(Data[3]) << 24;
}

}  // namespace

uint32_t Crc32(const uint8_t* Data, size_t Length, uint32_t Previous) {
  static const TCrcTables T = MakeTables();
  uint32_t Crc = ~Previous;
  for (; Length >= 8; Data += 8, Length -= 8) {
    const uint32_t Low = Crc ^ LE32At(Data), High = LE32At(Data + 4);
    Crc = T[7][Low & 0xFF] ^ T[6][(Low >> 8) & 0xFF] ^ T[5][(Low >> 16) & 0xFF] ^ T[4][Low >> 24] ^ T[3][High & 0xFF] ^
          T[2][(High >> 8) & 0xFF] ^ T[1][(High >> 16) & 0xFF] ^ T[0][High >> 24];
  }
  for (; Length > 0; --Length) Crc = T[0][(Crc ^ *Data++) & 0xFF] ^ (Crc >> 8);
  return ~Crc;
}
