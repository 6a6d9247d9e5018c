#include "platform/Interruption.h"

#include <csignal>

namespace {

std::atomic<bool> Requested{false};
volatile std::sig_atomic_t FirstSignal = 0;

// Only what a signal handler may do: lock-free atomics.
extern "C" void OnSignal(int Signal) {
  if (FirstSignal == 0) FirstSignal = Signal;
  Requested.store(true, std::memory_order_relaxed);
}

}  // namespace

void CatchInterruptions() {
  struct sigaction Action {};
  Action.sa_handler = OnSignal;
  sigemptyset(&Action.sa_mask);
  // Reads and writes go on where they were: the touch itself decides where to stop.
  Action.sa_flags = SA_RESTART;
  for (const int Signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(Signal, &Action, nullptr);
}

const std::atomic<bool>& InterruptionRequested() { return Requested; }

int InterruptionStatus() { return FirstSignal == 0 ? 0 : 128 + FirstSignal; }
