#pragma once
// Independent pieces of work on several threads, their results taken in their own order.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// Work(I) for every I below Count, on up to Workers threads (0: one per core); Done(I) on
// the calling thread in the order of I, each as soon as Work(0) to Work(I) have ended.
// Work(I) starts only after Work(Before[I]) has ended, when Before[I] is below I. Work
// must not throw.
void RunSideBySide(size_t Count, unsigned Workers, const std::vector<size_t>& Before,
                   const std::function<void(size_t)>& Work, const std::function<void(size_t)>& Done);

// For each file, the index of the last earlier mention of the same file, or the file's own
// index: a file named twice is worked on once after the other.
std::vector<size_t> EarlierMentions(const std::vector<std::string>& Files);

// Workers as RunSideBySide counts them.
unsigned WorkerCount(unsigned Workers);
