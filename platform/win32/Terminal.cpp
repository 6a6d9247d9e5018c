/*
 * Standard error is a terminal when _isatty accepts descriptor 2.
 */
#include "platform/Terminal.h"

#include <io.h>

bool StandardErrorIsTerminal() { return _isatty(2) != 0; }
