#pragma once
// File formats that are ZIP archives under another extension: what a folder walk takes
// by default and what the Open dialog offers besides plain .zip.
#include <span>
#include <string_view>

// Lower case, without the dot; "zip" first.
std::span<const std::string_view> ZipBasedExtensions();

// True when FileName's extension (after its last ".", in any case) is in the table.
bool HasZipBasedExtension(std::string_view FileName);
