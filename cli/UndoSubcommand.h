#pragma once
// stampora undo: a touch's record put back into its archive.
#include <iosfwd>

#include "cli/CommandLine.h"

int RunUndo(const TCommandLine& Line, std::ostream& Out, std::ostream& Err);
