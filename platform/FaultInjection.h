#pragma once
// A test seam in the file stream: a plan installed by a test makes the stream's N-th read,
// write or move fail or come up short. Outside the tests no plan is installed, and the
// stream's calls pass through untouched.
#include <cstddef>

enum class TFaultLayer {
  Stream,  // the reads, writes and moves that callers ask of the stream
  System   // the reads and writes that the stream asks of the system under its buffer
};

enum class TFaultKind {
  Fail,  // a read or write moves no byte, a move is refused
  Short  // a read or write moves only half its bytes; a move cannot be partial, so it fails
};

struct TFaultPlan {
  size_t FaultAt = 0;  // the 1-based number of the stream call that goes wrong; 0 for none
  TFaultKind Kind = TFaultKind::Fail;
  TFaultLayer Layer = TFaultLayer::Stream;
  size_t Calls = 0;  // calls of that layer (reads, writes, moves) seen while the plan was installed

  // Counts one call and says how many of its Count bytes it may move.
  size_t Allow(size_t Count) {
    if (++Calls != FaultAt) return Count;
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
  return InstalledFaultPlan && InstalledFaultPlan->Layer == Layer ? InstalledFaultPlan->Allow(Count)
                                                                   : Count;
}
inline bool FaultAllowsMove(TFaultLayer Layer = TFaultLayer::Stream) { return FaultLimit(1, Layer) == 1; }
