#pragma once
#include <cstddef>
#include <cstdint>

// The CRC-32 that ZIP files use (polynomial 0xEDB88320), of Length bytes; Previous is the
// CRC of the bytes before them, for data that comes in pieces.
uint32_t Crc32(const uint8_t* Data, size_t Length, uint32_t Previous = 0);
