#pragma once
// Extra fields laid out byte by byte: the sub-fields that keep times of their own ("UT",
// NTFS, "UX"), well formed or not, and the Unicode Path field.
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/Bytes.h"

TBytes operator+(TBytes A, const TBytes& B);
TBytes LE16(uint16_t V);
TBytes LE32(uint32_t V);
TBytes LE64(uint64_t V);

TBytes SubField(uint16_t Tag, const TBytes& Data);
// Flags, then the times as given.
TBytes UT(uint8_t Flags, std::vector<uint32_t> Times);
// The NTFS times attribute (tag 1, 24 bytes).
TBytes NtfsTimes(uint64_t Modified, uint64_t Accessed, uint64_t Created);
// Reserved bytes, then the attributes as given.
TBytes Ntfs(const TBytes& Attributes);
TBytes UX(uint32_t Accessed, uint32_t Modified, bool WithOwner);
// "ux" with user and group 1000, as Info-ZIP writes it.
extern const TBytes UnixOwner;
// A Unicode Path field (0x7075) for the stored name Stored, naming Utf8.
TBytes UnicodePath(const std::string& Stored, const std::string& Utf8, uint8_t Version = 1);

// Every time an extra field holds, as seconds since 1970 (NTFS times rounded down to the
// second), read by a plain parse of its own: UT's (a central copy too short for every time
// its flags name: the modification time alone), NTFS's three, UX's two.
std::vector<int64_t> TimesIn(const TBytes& Archive, size_t Extra, size_t Length, bool Central);
