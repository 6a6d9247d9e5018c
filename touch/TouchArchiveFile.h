#pragma once
// The archive file's own last-write time, composed by the same rule as the stamps inside.
#include <string>

#include "touch/StampComposition.h"

// True when the new last-write time was set; only the last-write time changes.
bool TouchArchiveFile(const std::string& FileName, const StampOptions& Options);
