#pragma once
// Output composed in one buffer and handed to the stream in pieces of about 64 KiB: one
// stream call per line costs as much as the line itself.
#include <ostream>
#include <string>

struct TOutputBatch {
  std::ostream& Out;
  std::string Text;

  // Hands the text over once enough has gathered.
  void Spill() {
    if (Text.size() >= 64 * 1024) Flush();
  }
  void Flush() {
    Out << Text;
    Text.clear();
  }
};
