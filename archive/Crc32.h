#pragma once
#include <cstddef>
#include <cstdint>

// The CRC-32 that ZIP files use (polynomial 0xEDB88320), of Length bytes.
uint32_t Crc32(const uint8_t* Data, size_t Length);
