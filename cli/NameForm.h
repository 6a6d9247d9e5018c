#pragma once
// How the command line shows entry names: each whole, with "/" between folders as stored,
// so that a name can be fed back to other tools; Windows keeps its own "\" on the terminal.
#include "archive/ShownName.h"

TNameForm CommandLineNames(bool Json);
