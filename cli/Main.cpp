// stampora: the command-line front end on the same core as the window.
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "cli/CommandLine.h"
#include "cli/ListCommand.h"
#include "cli/TouchCommand.h"
#include "platform/CodePage.h"

int main(int argc, char** argv) {
  // Nothing here writes through C's stdio: the streams may keep their own buffers.
  std::ios::sync_with_stdio(false);
  const TUtf8Console Console;
  const std::vector<std::string> Arguments = ProgramArguments(argc, argv);
  const auto Parsed = ParseCommandLine(Arguments, std::cout, std::cerr);
  if (const int* Status = std::get_if<int>(&Parsed)) return *Status;
  const TCommandLine& Line = std::get<TCommandLine>(Parsed);
  switch (Line.Command) {
    case TCommand::List: return RunList(Line, std::cout, std::cerr);
    case TCommand::Touch: return RunTouch(Line, std::getenv("SOURCE_DATE_EPOCH"), std::cout, std::cerr);
  }
  return 0;
}
