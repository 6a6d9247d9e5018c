#include "cli/Progress.h"

#include <ostream>

#ifdef _WIN32
#include <io.h>
#define isatty _isatty
#else
#include <unistd.h>
#endif

bool StandardErrorIsTerminal() { return isatty(2) != 0; }

TProgress::TProgress(std::ostream& Out, std::ostream& Err, bool Shown, size_t Total)
    : Out(Out), Err(Err), Shown(Shown && Total > 1), Total(Total) {}

void TProgress::Show(size_t Done) {
  if (!Shown) return;
  const std::string Line = std::to_string(Done) + "/" + std::to_string(Total) + " archives";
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
