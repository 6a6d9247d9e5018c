#pragma once
// `stampora list`: each archive's entries as the scanner reads them, in file order.
#include <iosfwd>

#include "cli/CommandLine.h"

int RunList(const TCommandLine& Line, std::ostream& Out, std::ostream& Err);
