#pragma once
// Runs a built program as a user's shell would, and collects what it wrote and its exit
// status: on POSIX by fork and exec, on Windows by CreateProcess.
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct TProgramRun {
  int ExitStatus = -1;   // -1 when the program could not be started or did not end normally
  std::string Out, Err;  // as written; on Windows with "\r\n" turned into "\n"
};

// A variable to set (a value) or to remove (nothing) in the program's environment.
using TEnvironmentChange = std::pair<std::string, std::optional<std::string>>;

TProgramRun RunProgram(const std::string& Program, const std::vector<std::string>& Arguments,
                       const std::vector<TEnvironmentChange>& Environment = {});
