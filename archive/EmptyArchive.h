#pragma once
// An archive of no entries: one end record that counts none, its comment and nothing else,
// as Python's zipfile writes it.
#include <string>

// False too when the file cannot be read.
bool IsEmptyArchive(const std::string& FileName);
