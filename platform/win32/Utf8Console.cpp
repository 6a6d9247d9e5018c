#include <windows.h>

#include <algorithm>
#include <iostream>
#include <optional>
#include <streambuf>
#include <string>
#include <string_view>

#include "platform/CodePage.h"
#include "platform/WideText.h"

namespace {

// Where a text's last whole UTF-8 character ends: a character cut by the buffer's edge
// waits for the rest of its bytes.
size_t WholeCharactersEnd(std::string_view Text) {
  size_t Start = Text.size();
  for (int Back = 0; Back < 4 && Start > 0; ++Back) {
    const auto Byte = static_cast<unsigned char>(Text[--Start]);
    if ((Byte & 0xC0) != 0x80) {
      const size_t Length = Byte < 0x80 ? 1 : Byte >= 0xF0 ? 4 : Byte >= 0xE0 ? 3 : Byte >= 0xC0 ? 2 : 1;
      return Start + Length <= Text.size() ? Text.size() : Start;
    }
  }
  return Text.size();
}

// A stream buffer that hands UTF-8 text to a console as UTF-16: the console's own code
// page then plays no part.
class TConsoleBuffer : public std::streambuf {
public:
  explicit TConsoleBuffer(HANDLE Console) : Console(Console) { setp(Buffer, Buffer + sizeof Buffer); }

protected:
  int_type overflow(int_type Character) override {
    if (!Write()) return traits_type::eof();
    if (!traits_type::eq_int_type(Character, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(Character);
      pbump(1);
    }
    return traits_type::not_eof(Character);
  }
  int sync() override { return Write() ? 0 : -1; }

private:
  bool Write() {
    Pending.append(pbase(), pptr());
    setp(Buffer, Buffer + sizeof Buffer);
    const size_t End = WholeCharactersEnd(Pending);
    const std::wstring Text = WideFromUtf8(std::string_view(Pending).substr(0, End));
    Pending.erase(0, End);
    for (size_t Done = 0; Done < Text.size();) {
      DWORD Written = 0;
      const DWORD Size = static_cast<DWORD>(std::min<size_t>(Text.size() - Done, 16 * 1024));
      if (!WriteConsoleW(Console, Text.data() + Done, Size, &Written, nullptr) || Written == 0) return false;
      Done += Written;
    }
    return true;
  }

  HANDLE Console;
  char Buffer[4096];
  std::string Pending;  // the start of a character whose other bytes are still to come
};

// One standard stream, sent to its console while the redirect lives.
class TConsoleRedirect {
public:
  TConsoleRedirect(std::ostream& Stream, HANDLE Console)
      : Stream(Stream), Buffer(Console), Previous(Stream.rdbuf(&Buffer)) {}
  ~TConsoleRedirect() {
    Stream.flush();
    Stream.rdbuf(Previous);
  }
  TConsoleRedirect(const TConsoleRedirect&) = delete;
  TConsoleRedirect& operator=(const TConsoleRedirect&) = delete;

private:
  std::ostream& Stream;
  TConsoleBuffer Buffer;
  std::streambuf* Previous;
};

bool IsConsole(HANDLE Handle) {
  DWORD Mode = 0;
  return Handle && Handle != INVALID_HANDLE_VALUE && GetConsoleMode(Handle, &Mode);
}

}  // namespace

struct TUtf8Console::TState {
  std::optional<TConsoleRedirect> Out, Err;
};

TUtf8Console::TUtf8Console() : State(std::make_unique<TState>()) {
  if (const HANDLE Out = GetStdHandle(STD_OUTPUT_HANDLE); IsConsole(Out)) State->Out.emplace(std::cout, Out);
  if (const HANDLE Err = GetStdHandle(STD_ERROR_HANDLE); IsConsole(Err)) State->Err.emplace(std::cerr, Err);
}

TUtf8Console::~TUtf8Console() {
  std::cout.flush();
  std::cerr.flush();
}
