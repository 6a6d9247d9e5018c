#pragma once
// The touches of many archives in one run, their waits for the disk shared: the journals of
// a batch are written, then flushed together; then the archives written, then flushed
// together; then the journals removed and each folder they stood in flushed once. A tree of
// thousands pays a few waits a batch, not two an archive, with every guarantee of a touch of
// one: each archive whole or absent after a power cut, and one reported as done (its result
// given) stays done. A batch holds its archives open and its walks' buffers, so it is bound
// by both.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/FileSystem.h"
#include "touch/TouchArchive.h"

class TTouchBatch {
public:
  // At most Archives at once, and no more once their lengths reach Bytes.
  TTouchBatch(size_t Archives, uint64_t Bytes) : MostArchives(Archives), MostBytes(Bytes) {}
  // What is still waiting then is left as it was, its journal removed.
  ~TTouchBatch() = default;
  TTouchBatch(const TTouchBatch&) = delete;
  TTouchBatch& operator=(const TTouchBatch&) = delete;

  // The archive's walk, now; its result in Into once the batch is made (at once for one
  // that writes nothing, or that waits for no disk). Request and Into stay until then. An
  // archive already waiting in the batch (by another name too) makes the batch first.
  void Add(const TTouchRequest& Request, TArchiveTouchResult& Into);
  bool Full() const { return Waiting.size() >= MostArchives || Bytes >= MostBytes; }
  // Every change added since the last one made.
  void Make();

private:
  struct TWaiting {
    TWaiting(const TTouchRequest& Request, TArchiveTouchResult& Result, std::optional<TFileIdentity> Identity,
             std::unique_ptr<TPendingChange> Pending)
        : Request(Request), Result(Result), Identity(Identity), Pending(std::move(Pending)) {}
    const TTouchRequest& Request;
    TArchiveTouchResult& Result;
    std::optional<TFileIdentity> Identity;
    std::optional<double> Before;
    std::unique_ptr<TPendingChange> Pending;
    bool Going = true;  // the change under way, none of its steps failed
  };
  const size_t MostArchives;
  const uint64_t MostBytes;
  uint64_t Bytes = 0;
  std::vector<std::unique_ptr<TWaiting>> Waiting;

  template <typename TStep>
  void EachGoing(TStep Step);
  void Spare(std::unique_ptr<TPendingChange> Pending) const;
};
