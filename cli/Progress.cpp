#include "cli/Progress.h"

#include <ostream>

TProgress::TProgress(std::ostream& Out, std::ostream& Err, bool Shown, size_t Total)
    : Out(Out), Err(Err), Shown(Shown), Total(Total) {}

void TProgress::Show(size_t Done) {
  if (Total > 1) ShowLine(std::to_string(Done) + "/" + std::to_string(Total) + " archives");
}

void TProgress::ShowShare(uint64_t Done, uint64_t Total) {
  // A Total of 0 would divide by zero; 50 of 200 bytes shows 25%.
  if (Total > 0) ShowLine(std::to_string(Done * 100 / Total) + "%");
}

void TProgress::ShowLine(const std::string& Line) {
  if (!Shown) return;
  Out.flush();
  Clear();
  Err << Line << std::flush;
  Width = Line.size();
}

void TProgress::Clear() {
  if (Width == 0) return;
  // Blanks over the old line: a console without escape sequences understands them too.
  Err << '\r' << std::string(Width, ' ') << '\r' << std::flush;
  Width = 0;
}
