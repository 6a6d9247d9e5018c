/*
 * Runs a program with its input from the null device and its two outputs sent to files in a
 * temporary directory, waits for it to end, then reads the files back. Files rather than pipes
 * mean that a program writing a lot cannot block on an unread pipe. Windows needs the arguments
 * and environment packed into single strings by the helpers; POSIX passes an argument array and
 * changes the environment in the child.
 */
#include "tests/support/ProgramRun.h"

#include "tests/support/TempDir.h"

namespace {

std::string TextOf(const TBytes& Bytes) { return std::string(Bytes.begin(), Bytes.end()); }

}  // namespace

#ifdef _WIN32
#include <windows.h>

#include <cstring>
#include <cwchar>

#include "platform/WideText.h"

namespace {

// One argument quoted as the C runtime splits a command line again.
std::string Quote(const std::string& Argument) {
  // Backslashes are counted and held back, because they are doubled only before a quote. One
  // backslash and a quote become three backslashes and a quote, while the one in a\b stays single.
  std::string Result = "\"";
  size_t Backslashes = 0;
  for (const char C : Argument) {
    if (C == '\\') {
      ++Backslashes;
      continue;
    }
    Result.append(C == '"' ? Backslashes * 2 + 1 : Backslashes, '\\');
    Backslashes = 0;
    Result += C;
  }
  // Backslashes at the end are doubled, or the last would escape the closing quote.
  Result.append(Backslashes * 2, '\\');
  return Result + "\"";
}

bool SameName(const std::string& Entry, const std::string& Name) {
  // The '=' must follow the name directly, so PATH does not match PATHEXT. Case is ignored, as
  // Windows does for variable names.
  return Entry.size() > Name.size() && Entry[Name.size()] == '=' &&
         _strnicmp(Entry.c_str(), Name.c_str(), Name.size()) == 0;
}

// This process's environment with the changes applied, as CreateProcessA takes it.
std::string EnvironmentBlock(const std::vector<TEnvironmentChange>& Changes) {
  std::vector<std::string> Entries;
  if (wchar_t* Strings = GetEnvironmentStringsW()) {
    for (const wchar_t* P = Strings; *P; P += std::wcslen(P) + 1) Entries.push_back(Utf8FromWide(P));
    FreeEnvironmentStringsW(Strings);
  }
  for (const auto& [Name, Value] : Changes) {
    // The old entry goes whether the variable is set or removed, so no name appears twice and the
    // last change to a name wins.
    std::erase_if(Entries, [&](const std::string& E) { return SameName(E, Name); });
    if (Value) Entries.push_back(Name + "=" + *Value);
  }
  std::string Block;
  // Each entry ends in a zero, and one more zero ends the block.
  for (const auto& E : Entries) Block += E + '\0';
  return Block + '\0';
}

HANDLE Inheritable(const std::string& FileName, DWORD Access, DWORD Disposition) {
  // TRUE marks the handle inheritable; the child gets it only because CreateProcessW is also told
  // to inherit handles.
  SECURITY_ATTRIBUTES Inherit{sizeof Inherit, nullptr, TRUE};
  return CreateFileA(FileName.c_str(), Access, FILE_SHARE_READ | FILE_SHARE_WRITE, &Inherit, Disposition,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

std::string WithoutCarriageReturns(std::string Text) {
  std::erase(Text, '\r');
  return Text;
}

}  // namespace

TProgramRun RunProgram(const std::string& Program, const std::vector<std::string>& Arguments,
                       const std::vector<TEnvironmentChange>& Environment) {
  TTempDir Dir;
  const std::string OutName = Dir.Path("out"), ErrName = Dir.Path("err");
  TProgramRun Run;
  {
    const HANDLE In = Inheritable("NUL", GENERIC_READ, OPEN_EXISTING);
    const HANDLE Out = Inheritable(OutName, GENERIC_WRITE, CREATE_ALWAYS);
    const HANDLE Err = Inheritable(ErrName, GENERIC_WRITE, CREATE_ALWAYS);
    std::string CommandLine = Quote(Program);
    for (const auto& A : Arguments) CommandLine.append(" ").append(Quote(A));
    std::string Block = EnvironmentBlock(Environment);
    // The command line through UTF-16: this program's code page need not hold the names.
    std::wstring WideCommandLine = WideFromUtf8(CommandLine);
    STARTUPINFOW Startup{};
    Startup.cb = sizeof Startup;
    Startup.dwFlags = STARTF_USESTDHANDLES;
    Startup.hStdInput = In;
    Startup.hStdOutput = Out;
    Startup.hStdError = Err;
    PROCESS_INFORMATION Process{};
    // CreateProcessW may write into the command line, hence the modifiable buffer.
    if (CreateProcessW(WideFromUtf8(Program).c_str(), WideCommandLine.data(), nullptr, nullptr, TRUE, 0, Block.data(),
                       nullptr, &Startup, &Process)) {
      // There is no time limit. The exit code is final only after this wait.
      WaitForSingleObject(Process.hProcess, INFINITE);
      DWORD Code = 0;
      if (GetExitCodeProcess(Process.hProcess, &Code)) Run.ExitStatus = static_cast<int>(Code);
      CloseHandle(Process.hThread);
      CloseHandle(Process.hProcess);
    }
    // Closed whether or not the program started: without delete sharing, an open handle would keep
    // Dir from removing the files.
    for (const HANDLE H : {In, Out, Err})
      if (H != INVALID_HANDLE_VALUE) CloseHandle(H);
  }
  Run.Out = WithoutCarriageReturns(TextOf(ReadBytes(OutName)));
  Run.Err = WithoutCarriageReturns(TextOf(ReadBytes(ErrName)));
  return Run;
}

#else
#include <cstdlib>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

TProgramRun RunProgram(const std::string& Program, const std::vector<std::string>& Arguments,
                       const std::vector<TEnvironmentChange>& Environment) {
  TTempDir Dir;
  const std::string OutName = Dir.Path("out"), ErrName = Dir.Path("err");
  // The pointers refer to the caller's strings, which outlive the call; execv needs the null at
  // the end.
  std::vector<char*> Argv;
  Argv.push_back(const_cast<char*>(Program.c_str()));
  for (const auto& A : Arguments) Argv.push_back(const_cast<char*>(A.c_str()));
  Argv.push_back(nullptr);

  TProgramRun Run;
  const pid_t Child = fork();
  if (Child == 0) {
    const int In = open("/dev/null", O_RDONLY);
    const int Out = open(OutName.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int Err = open(ErrName.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (In < 0 || Out < 0 || Err < 0) _exit(127);
    dup2(In, 0);
    dup2(Out, 1);
    dup2(Err, 2);
    // Done in the child, so the test's own environment stays unchanged.
    for (const auto& [Name, Value] : Environment) {
      if (Value) setenv(Name.c_str(), Value->c_str(), 1);
      else unsetenv(Name.c_str());
    }
    execv(Program.c_str(), Argv.data());
    // Reached only when execv fails, and the run then reports 127. _exit skips the exit handlers
    // and buffered output copied from the test process.
    _exit(127);
  }
  int Status = 0;
  // After a failed fork or an end by signal, ExitStatus stays -1.
  if (Child > 0 && waitpid(Child, &Status, 0) == Child && WIFEXITED(Status)) Run.ExitStatus = WEXITSTATUS(Status);
  Run.Out = TextOf(ReadBytes(OutName));
  Run.Err = TextOf(ReadBytes(ErrName));
  return Run;
}
#endif
