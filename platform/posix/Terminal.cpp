/*
 * Standard error is a terminal when isatty accepts descriptor 2.
 */
#include "platform/Terminal.h"

#include <unistd.h>

bool StandardErrorIsTerminal() { return isatty(2) != 0; }
