#include "cli/SideBySide.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/Utf8Path.h"

unsigned WorkerCount(unsigned Workers) {
  return Workers != 0 ? Workers : std::max(1u, std::thread::hardware_concurrency());
}

std::vector<size_t> EarlierMentions(const std::vector<std::string>& Files) {
  std::vector<size_t> Before(Files.size());
  std::map<std::filesystem::path, size_t> Last;
  for (size_t I = 0; I < Files.size(); ++I) {
    // By spelling, which costs no look at the disk: two spellings through a link, or one
    // relative and one absolute, may still meet, and then the second finds the file held
    // and says so.
    const auto [At, New] = Last.try_emplace(PathOf(Files[I]).lexically_normal(), I);
    Before[I] = New ? I : std::exchange(At->second, I);
  }
  return Before;
}

void RunSideBySide(size_t Count, unsigned Workers, const std::vector<size_t>& Before,
                   const std::function<void(size_t)>& Work, const std::function<void(size_t)>& Done) {
  const size_t Threads = std::min<size_t>(WorkerCount(Workers), Count);
  if (Threads <= 1) {
    for (size_t I = 0; I < Count; ++I) {
      Work(I);
      Done(I);
    }
    return;
  }
  std::atomic<size_t> Next{0};
  std::mutex Lock;
  std::condition_variable Changed;
  std::vector<bool> Ended(Count);
  const auto WaitFor = [&](size_t I) {
    std::unique_lock Guard(Lock);
    Changed.wait(Guard, [&] { return Ended[I]; });
  };
  std::vector<std::jthread> Pool;
  for (size_t T = 0; T < Threads; ++T)
    Pool.emplace_back([&] {
      // Pieces are taken in order, so the one waited for is already under way.
      for (size_t I; (I = Next++) < Count;) {
        if (Before[I] < I) WaitFor(Before[I]);
        Work(I);
        {
          std::lock_guard Guard(Lock);
          Ended[I] = true;
        }
        Changed.notify_all();
      }
    });
  for (size_t I = 0; I < Count; ++I) {
    WaitFor(I);
    Done(I);
  }
}
