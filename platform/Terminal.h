#pragma once
// Whether the program's standard error is a terminal, where a progress line may be
// redrawn in place; a pipe or a file gets no such line.
bool StandardErrorIsTerminal();
