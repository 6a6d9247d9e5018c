#pragma once
// A test seam in the file layer: a plan installed by a test makes the N-th read or move of
// the stream, or the N-th call of a file to the system (open, read, write, flush, time,
// removal), fail, come up short, or fail with every call after it, as after a kill. Outside
// the tests no plan is installed, and the calls pass through untouched.
#include <cstddef>

enum class TFaultLayer {
  Stream,  // the reads and moves that callers ask of the stream
  System   // the calls that open files ask of the system: the stream's under its buffer too
};

enum class TFaultKind {
  Fail,   // a read or write moves no byte, a move or another call is refused
  Short,  // a read or write moves only half its bytes; other calls cannot be partial: they fail
  Stop    // as Fail, and so is every call after it: the process as good as killed
};

struct TFaultPlan {
  size_t FaultAt = 0;  // the 1-based number of the stream call that goes wrong; 0 for none
  TFaultKind Kind = TFaultKind::Fail;
  TFaultLayer Layer = TFaultLayer::Stream;
  size_t Calls = 0;  // calls of that layer (reads, writes, moves) seen while the plan was installed

  // Counts one call and says how many of its Count bytes it may move.
  size_t Allow(size_t Count) {
    ++Calls;
    if (FaultAt == 0 || Calls < FaultAt || (Calls > FaultAt && Kind != TFaultKind::Stop)) return Count;
    return Kind == TFaultKind::Short ? Count / 2 : 0;
  }
};

inline TFaultPlan* InstalledFaultPlan = nullptr;

// Installs a plan for its lifetime, on the one thread that runs the code under test.
class TFaultInjection {
public:
  explicit TFaultInjection(TFaultPlan& Plan) { InstalledFaultPlan = &Plan; }
  ~TFaultInjection() { InstalledFaultPlan = nullptr; }
  TFaultInjection(const TFaultInjection&) = delete;
  TFaultInjection& operator=(const TFaultInjection&) = delete;
};

inline bool FaultsPlanned() { return InstalledFaultPlan != nullptr; }

// The stream's side, for a read or write of Count bytes and for a move, on either layer.
inline size_t FaultLimit(size_t Count, TFaultLayer Layer = TFaultLayer::Stream) {
  return InstalledFaultPlan && InstalledFaultPlan->Layer == Layer ? InstalledFaultPlan->Allow(Count) : Count;
}
inline bool FaultAllowsMove(TFaultLayer Layer = TFaultLayer::Stream) { return FaultLimit(1, Layer) == 1; }
// For the system's calls that move no bytes (an open, a flush, a removal).
inline bool FaultAllowsCall() { return FaultLimit(2, TFaultLayer::System) == 2; }
