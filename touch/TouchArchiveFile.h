#pragma once
// The archive file's own last-write time, composed by the same rule as the stamps inside.
#include <optional>
#include <string>

#include "touch/StampComposition.h"

// True when the new last-write time was set; only the last-write time changes. It is
// composed from Old when given (the time before a walk wrote), else from the file's own.
bool TouchArchiveFile(const std::string& FileName, const TStampChoice& Choice,
                      std::optional<double> Old = std::nullopt);
// Whether touching the file would change its last-write time, which is set to the second;
// nothing when the time cannot be read.
std::optional<bool> ArchiveFileTimeChanges(const std::string& FileName, const TStampChoice& Choice);
