#pragma once
// `stampora touch`: new stamps for each archive's entries, in place, by the window's rule.
#include <iosfwd>

#include "cli/CommandLine.h"

// SourceDateEpoch is the environment's setting (null when unset).
int RunTouch(const TCommandLine& Line, const char* SourceDateEpoch, std::ostream& Out, std::ostream& Err);
