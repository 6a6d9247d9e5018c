#pragma once
// How far a run over many archives has come, on one line of a terminal's standard error.
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>

class TProgress {
public:
  // Shows nothing unless Shown. What
  // went to Out is flushed first, so that the two streams keep their order on the terminal.
  TProgress(std::ostream& Out, std::ostream& Err, bool Shown, size_t Total);
  ~TProgress() { Clear(); }
  TProgress(const TProgress&) = delete;
  TProgress& operator=(const TProgress&) = delete;

  // Done of the Total archives have ended; nothing for a single archive.
  void Show(size_t Done);
  // Within a single archive: Done of Total bytes walked.
  void ShowShare(uint64_t Done, uint64_t Total);
  // Takes the line away, before other text goes to the terminal.
  void Clear();

private:
  std::ostream& Out;
  std::ostream& Err;
  bool Shown;
  size_t Total;
  size_t Width = 0;  // of the line now shown

  void ShowLine(const std::string& Line);
};
