#pragma once
// The one place where a stored entry name becomes the text the user sees: the list, the
// command line's output and the messages all show this, and nothing else.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FileStream.h"

// Stored is the header's name field as kept; the result is UTF-8, cut at a zero byte,
// with "/" shown as "\". The name is read as UTF-8 when flag bit 11 says so; else as the
// UTF-8 name of an Info-ZIP Unicode Path field that belongs to these very bytes (its CRC-32
// matches); else as UTF-8 when it is well-formed UTF-8 beyond ASCII (writers on Linux
// leave the flag clear); else in the OEM code page. What does not decode shows as U+FFFD.
std::string ShownName(std::string_view Stored, uint16_t Flags, const uint8_t* Extra, size_t ExtraLength);

// The same for the header at hand, from right after its name and back there: the extra
// field is read only when the flag leaves the name open. Extra is the caller's buffer.
bool ReadShownName(TFileStream& Stream, std::string_view Stored, uint16_t Flags, uint16_t ExtraLength,
                   std::vector<uint8_t>& Extra, std::string& Shown);
