// Touches every entry of a large archive in the real main window, with the reload after it,
// while another thread sends the window a message every 10 ms and waits for its answer, as
// the system's check for a hung window does. Reports how long each answer took and the
// longest time between two answers: during the touch, the reload's read, and the step
// that shows the rows on the window's thread.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench/window/WindowRun.h"
#include "ui/sp_main.h"

namespace {

using TClock = std::chrono::steady_clock;

double Milliseconds(TClock::duration Span) { return std::chrono::duration<double, std::milli>(Span).count(); }

// One question to the window: when it was sent and when the answer came.
struct TAnswer {
  TClock::time_point Sent, Answered;
};

// Asks Window every 10 ms until stopped.
class TProbe {
public:
  explicit TProbe(HWND Window)
      : Thread([this, Window] {
          while (!Stop) {
            TAnswer Answer{TClock::now(), {}};
            DWORD_PTR Result = 0;
            SendMessageTimeoutW(Window, WM_NULL, 0, 0, SMTO_NORMAL, 60000, &Result);
            Answer.Answered = TClock::now();
            Answers.push_back(Answer);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
          }
          Stopped = true;
        }) {}
  // The window's messages go on being answered until the probe has stopped: its last
  // question may be waiting for this very thread.
  std::vector<TAnswer> Finish() {
    Stop = true;
    while (!Stopped) {
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
      PumpMessages();
    }
    Thread.join();
    return Answers;
  }

private:
  std::atomic<bool> Stop = false, Stopped = false;
  std::vector<TAnswer> Answers;  // the probe's own until it is joined
  std::thread Thread;
};

double Percentile(std::vector<double> Values, double Share) {
  if (Values.empty()) return 0;
  std::sort(Values.begin(), Values.end());
  return Values[std::min(Values.size() - 1, static_cast<size_t>(Share * Values.size()))];
}

struct TPhase {
  const char* Name;
  TClock::time_point From, To;
  std::vector<double> Waits, Gaps;  // each answer's wait; the time since the answer before
};

}  // namespace

int main(int argc, char** argv) {
  const auto Arguments = BenchArguments(argc, argv, "window_response_bench ARCHIVE [RUNS]", 3);
  if (!Arguments) return 2;
  const std::string& Source = Arguments->Archive;
  const int Runs = Arguments->Runs;
  // Touch rewrites the file: a copy of it, kept beside the archive.
  const std::string Archive = Source + ".response.zip";
  if (!CopyFileA(Source.c_str(), Archive.c_str(), FALSE)) return 1;

  TfrmMain Form({});
  if (!ShowAtFirstStart(Form)) return 1;
  Form.LoadArchive(Archive);
  WaitUntilIdle(Form);
  const int Entries = Form.lviewFiles.RowCount();
  if (Entries == 0) {
    std::fprintf(stderr, "window_response_bench: %s does not load\n", Source.c_str());
    return 1;
  }
  Click(Form.chkDate.Handle());

  std::printf("Touch of every entry and the reload, %s: %d entries, %d runs; a message every 10 ms\n", Source.c_str(),
              Entries, Runs);
  double Worst = 0;
  for (int Run = 0; Run < Runs; ++Run) {
    // Another date each run, so that every run changes every header.
    Form.dtpDate.SetDate(Form.dtpDate.DateTime() + 1);
    TProbe Probe(Form.Handle());
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    TPhase Touch{"touch"}, Read{"read"}, Show{"show"};
    Touch.From = TClock::now();
    Click(Form.sbtnTouch.Handle());
    // The read has begun once the status bar says so; the rows are shown in the longest
    // turn of the loop after that.
    TClock::duration LongestTurn{};
    while (Form.Busy()) {
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
      const TClock::time_point Turn = TClock::now();
      PumpMessages();
      if (Read.From == TClock::time_point()) {
        if (Form.sbStatus.Text(TfrmMain::StatusTouchPart).rfind("Reading", 0) == 0)
          Touch.To = Read.From = TClock::now();
      } else if (TClock::now() - Turn > LongestTurn) {
        LongestTurn = TClock::now() - Turn;
        Read.To = Show.From = Turn;
      }
    }
    Show.To = TClock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const std::vector<TAnswer> Answers = Probe.Finish();
    if (Form.sbStatus.Text(TfrmMain::StatusTouchPart).find("touched") == std::string::npos ||
        Show.From == TClock::time_point()) {
      std::fprintf(stderr, "window_response_bench: the touch did not complete\n");
      return 1;
    }
    for (size_t I = 1; I < Answers.size(); ++I)
      for (TPhase* Phase : {&Touch, &Read, &Show})
        // An answer counts where its question was waiting, for any part of the wait.
        if (Answers[I].Answered >= Phase->From && Answers[I].Sent <= Phase->To) {
          Phase->Waits.push_back(Milliseconds(Answers[I].Answered - Answers[I].Sent));
          Phase->Gaps.push_back(Milliseconds(Answers[I].Answered - Answers[I - 1].Answered));
        }
    std::printf("  run %d\n", Run + 1);
    for (const TPhase* Phase : {&Touch, &Read, &Show}) {
      const double Longest = Percentile(Phase->Waits, 1);
      Worst = std::max(Worst, Longest);
      std::printf(
          "    %-6s %6.0f ms, %4zu answers; wait for an answer: median %5.1f, 90%% %5.1f, 99%% %6.1f, max %7.1f ms;"
          " longest between two answers %7.1f ms\n",
          Phase->Name, Milliseconds(Phase->To - Phase->From), Phase->Waits.size(), Percentile(Phase->Waits, 0.5),
          Percentile(Phase->Waits, 0.9), Percentile(Phase->Waits, 0.99), Longest, Percentile(Phase->Gaps, 1));
    }
  }
  DeleteFileA(Archive.c_str());
  std::printf("  target: every answer within 100 ms, during the touch and the reload (read, show): %.1f ms, %s\n",
              Worst, Worst <= 100 ? "met" : "MISSED");
  return 0;
}
