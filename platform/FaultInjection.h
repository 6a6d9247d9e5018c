#pragma once
// A test seam in the file stream: a plan installed by a test makes the stream's N-th read,
// write or move fail or come up short. Outside the tests no plan is installed, and the
// stream's calls pass through untouched.
#include <cstddef>

enum class TFaultKind {
  Fail,  // a read or write moves no byte, a move is refused
  Short  // a read or write moves only half its bytes; a move cannot be partial, so it fails
};

struct TFaultPlan {
  size_t FaultAt = 0;  // the 1-based number of the stream call that goes wrong; 0 for none
  TFaultKind Kind = TFaultKind::Fail;
  size_t Calls = 0;  // stream calls (reads, writes, moves) seen while the plan was installed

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

// The stream's side, for a read or write of Count bytes and for a move.
inline size_t FaultLimit(size_t Count) {
  return InstalledFaultPlan ? InstalledFaultPlan->Allow(Count) : Count;
}
inline bool FaultAllowsMove() { return !InstalledFaultPlan || InstalledFaultPlan->Allow(1) == 1; }
