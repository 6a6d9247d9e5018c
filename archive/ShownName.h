#pragma once
// The one place where a stored entry name becomes the text the user sees: the list, the
// command line's output and the messages all show this, and nothing else.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FileStream.h"

// How a name is shown: as the window shows it, or as the command line does.
struct TNameForm {
  char Separator = '\\';  // what a "/" of the name is shown as
  // The whole name field, past a zero byte (kept, for the caller to escape) and past the
  // 255 bytes a header's name reading keeps; else cut at both.
  bool Whole = false;
};

// Stored is the header's name field as kept; the result is UTF-8, cut at a zero byte,
// with "/" shown as "\" (or as Form says). The name is read as UTF-8 when flag bit 11 says so; else as the
// UTF-8 name of an Info-ZIP Unicode Path field that belongs to these very bytes (its CRC-32
// matches); else as UTF-8 when it is well-formed UTF-8 beyond ASCII (writers on Linux
// leave the flag clear); else in the OEM code page. What does not decode shows as U+FFFD.
std::string ShownName(std::string_view Stored, uint16_t Flags, const uint8_t* Extra, size_t ExtraLength,
                      const TNameForm& Form = {});

// The same for the header at hand, from right after its name (of NameLength bytes, of which
// Stored is what was kept) and back there: the extra field is read only when the flag leaves
// the name open, the whole name field only when Form asks for it and Stored is not all of
// it. Extra is the caller's buffer.
bool ReadShownName(TFileStream& Stream, std::string_view Stored, uint16_t NameLength, uint16_t Flags,
                   uint16_t ExtraLength, std::vector<uint8_t>& Extra, std::string& Shown, const TNameForm& Form = {});
