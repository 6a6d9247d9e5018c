/*
 * Joins a damage record's parts into one message.
 */
#include "archive/ArchiveDamage.h"

std::string TArchiveDamage::Text() const {
  std::string Result = Record;
  // Tests presence, not value: offset 0 still prints.
  if (Offset) Result += " at offset " + std::to_string(*Offset);
  return Result + ": " + Fault;
}
