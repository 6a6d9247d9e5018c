#pragma once
// The built command-line program, run as a user's shell would, and its output in lines.
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ProgramRun.h"

inline TProgramRun Stampora(const std::vector<std::string>& Arguments,
                            const std::vector<TEnvironmentChange>& Environment = {}) {
  return RunProgram(STAMPORA_CLI_PROGRAM, Arguments, Environment);
}

inline std::vector<std::string> Lines(const std::string& Text) {
  std::vector<std::string> Result;
  std::istringstream In(Text);
  for (std::string Line; std::getline(In, Line);) Result.push_back(Line);
  return Result;
}
