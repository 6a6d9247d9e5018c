#pragma once
// A file's or a record's bytes, as the tests build and read them.
#include <cstdint>
#include <vector>

using TBytes = std::vector<uint8_t>;
