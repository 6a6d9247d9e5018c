#pragma once
// Where an archive's directory and its headers disagree: the record, where it stands, and
// what is wrong with it, in the words both front ends show
// ("central header 2 at offset 1234: bad signature").
#include <cstdint>
#include <optional>
#include <string>

struct TArchiveDamage {
  std::string Record;              // "central header 2", "local header 3", "end record"; empty: none
  std::optional<uint64_t> Offset;  // where the record stands, when there is one
  std::string Fault;               // "bad signature"

  bool Found() const { return !Record.empty(); }
  std::string Text() const;
};
