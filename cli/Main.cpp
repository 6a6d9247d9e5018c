// stampora: the command-line front end on the same core as the window.
#include <iostream>
#include <string>
#include <vector>

#include "cli/CommandLine.h"
#include "cli/ListCommand.h"

int main(int argc, char** argv) {
  const std::vector<std::string> Arguments(argv + 1, argv + argc);
  const auto Parsed = ParseCommandLine(Arguments, std::cout, std::cerr);
  if (const int* Status = std::get_if<int>(&Parsed)) return *Status;
  const TCommandLine& Line = std::get<TCommandLine>(Parsed);
  return RunList(Line, std::cout, std::cerr);
}
