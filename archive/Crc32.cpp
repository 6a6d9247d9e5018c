/*
 * Computes the checksum a byte at a time from a 256-entry table that is built on the first call.
 */
#include "archive/Crc32.h"

#include <array>

static std::array<uint32_t, 256> MakeTable() {
  std::array<uint32_t, 256> Table{};
  for (uint32_t N = 0; N < 256; ++N) {
    uint32_t C = N;
    for (int K = 0; K < 8; ++K) C = C & 1 ? (C >> 1) ^ 0xEDB88320 : C >> 1;
    Table[N] = C;
  }
  return Table;
}

uint32_t Crc32(const uint8_t* Data, size_t Length, uint32_t Previous) {
  static const std::array<uint32_t, 256> Table = MakeTable();
  // Takes back the inversion that ended the previous piece, so pieces chain; a Previous of 0
  // starts from all ones.
  uint32_t Crc = ~Previous;
  for (size_t I = 0; I < Length; ++I) Crc = Table[(Crc ^ Data[I]) & 0xFF] ^ (Crc >> 8);
  return ~Crc;
}
