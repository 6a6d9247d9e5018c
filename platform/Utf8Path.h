#pragma once
// std::filesystem paths and the program's UTF-8 text, whatever the system's code page: the
// narrow forms std::filesystem takes and gives follow the code page, which need not be UTF-8.
#include <filesystem>
#include <string>

std::filesystem::path PathOf(const std::string& Utf8);
std::string Utf8Of(const std::filesystem::path& Path);
