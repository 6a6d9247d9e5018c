#pragma once
// A test seam in the file layer: a plan installed by a test makes the N-th read or move of
// the stream, or the N-th call of a file to the system (open, read, write, flush, time,
// removal), fail, come up short, or fail with every call after it, as after a kill. Outside
// the tests no plan is installed, and the calls pass through untouched.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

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

// The other half of the seam, for a test that cuts the power: while a log is installed the
// backend tells it what the system took to lay on the disk (each creation, write, removal
// and rename, in order) and which of them a flush made lasting since. A file's flush makes
// its writes lasting and its creation (a file system with a journal of its own makes a new
// name lasting with its data); a folder's flush the names made, removed or renamed in it.
// What is not lasting a power cut may lose, any of it, whatever came after.
struct TDiskStep {
  enum class TKind { Create, Write, Remove, Rename };
  TKind Kind;
  std::string Path;            // the file; a rename's source
  std::string Target;          // a rename's target
  uint64_t Offset = 0;         // a write's
  std::vector<uint8_t> Bytes;  // a write's
  bool Lasting = false;
};

class TDiskLog {
public:
  const std::vector<TDiskStep>& Steps() const { return Taken; }

  void Opened(intptr_t Handle, const std::string& Path, bool Created) {
    Names[Handle] = Path;
    if (Created) Taken.push_back({TDiskStep::TKind::Create, Path});
  }
  void Closed(intptr_t Handle) { Names.erase(Handle); }
  void Wrote(intptr_t Handle, uint64_t Offset, const void* Data, size_t Count) {
    const auto* Bytes = static_cast<const uint8_t*>(Data);
    if (const auto Name = Names.find(Handle); Name != Names.end() && Count > 0)
      Taken.push_back({TDiskStep::TKind::Write, Name->second, {}, Offset, {Bytes, Bytes + Count}});
  }
  void Flushed(intptr_t Handle) {
    const auto Name = Names.find(Handle);
    if (Name == Names.end()) return;
    for (TDiskStep& Step : Taken)
      if ((Step.Kind == TDiskStep::TKind::Write || Step.Kind == TDiskStep::TKind::Create) && Step.Path == Name->second)
        Step.Lasting = true;
  }
  void Removed(const std::string& Path) { Taken.push_back({TDiskStep::TKind::Remove, Path}); }
  void Renamed(const std::string& From, const std::string& To) {
    Taken.push_back({TDiskStep::TKind::Rename, From, To});
  }
  void FolderFlushed(const std::string& FileInIt) {
    const auto Folder = FolderOf(FileInIt);
    for (TDiskStep& Step : Taken)
      if (Step.Kind != TDiskStep::TKind::Write &&
          (FolderOf(Step.Path) == Folder || (!Step.Target.empty() && FolderOf(Step.Target) == Folder)))
        Step.Lasting = true;
  }

private:
  std::vector<TDiskStep> Taken;
  std::map<intptr_t, std::string> Names;  // of the files open, by handle

  static std::filesystem::path FolderOf(const std::string& File) {
    return std::filesystem::path(File).lexically_normal().parent_path();
  }
};

inline TDiskLog* InstalledDiskLog = nullptr;

// Installs a log for its lifetime, on the one thread that runs the code under test.
class TDiskLogging {
public:
  explicit TDiskLogging(TDiskLog& Log) { InstalledDiskLog = &Log; }
  ~TDiskLogging() { InstalledDiskLog = nullptr; }
  TDiskLogging(const TDiskLogging&) = delete;
  TDiskLogging& operator=(const TDiskLogging&) = delete;
};
