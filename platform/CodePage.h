#pragma once
// Text the system hands over or takes in another code page than the program's own UTF-8.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Entry names that carry no mark of UTF-8 are in the OEM code page their DOS or Windows
// writer used: on Windows the user locale's, on POSIX CP437 unless STAMPORA_OEM_CODEPAGE
// names another of the tables built in (850, CP850). Returns UTF-8; what does
// not decode becomes U+FFFD.
std::string ConvertOemToUtf8(std::string_view Text);

// The program's arguments, argv[0] left out, as UTF-8 whatever the system's code page.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// While it lives, std::cout and std::cerr show the program's UTF-8 text as such: on a
// Windows console as UTF-16 through WriteConsoleW, whatever its code page; anywhere else
// (a file, a pipe, a POSIX terminal) as the UTF-8 bytes. Flushes both at the end.
class TUtf8Console {
public:
  TUtf8Console();
  ~TUtf8Console();
  TUtf8Console(const TUtf8Console&) = delete;
  TUtf8Console& operator=(const TUtf8Console&) = delete;

private:
  struct TState;
  std::unique_ptr<TState> State;
};

// The setting, as NAME=VALUE, of a variable that chooses a code page the system does not
// know; empty when there is none or it names a known one.
std::string UnknownCodePageSetting();
