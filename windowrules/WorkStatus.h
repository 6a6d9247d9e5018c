#pragma once
// What the status bar says while a load, a touch, an undo or a sort runs off the window's
// thread, and after one was cancelled.
#include <cstdint>
#include <string>

enum class TWork { Reading, Touching, Undoing, Sorting };

// How far, 0 to 100; 0 while the total is not known.
int WorkPercent(uint64_t Done, uint64_t Total);
// "Touching the entries... 42%"; without a total, no share.
std::string WorkText(TWork Work, uint64_t Done, uint64_t Total);

inline constexpr char CancellingText[] = "Cancelling...";
inline constexpr char TouchCancelledText[] = "Touch cancelled: the archive is as it was before";
inline constexpr char UndoneText[] = "The last touch undone";
// The undo's write keeps its own time when another program wrote the archive since the touch.
inline constexpr char UndoneTimeKeptText[] =
    "The last touch undone; the archive keeps the time of this change, as it was written since the touch";
inline constexpr char SortCancelledText[] = "Sorting cancelled: the list is in its order before";
// After Before (what the status said, maybe nothing): a read that was cancelled, said once.
std::string ReadCancelledText(const std::string& Before);
// The same for a read that failed (its box says why).
std::string ReadFailedText(const std::string& Before);
