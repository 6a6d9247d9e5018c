#pragma once
// Whether a touch writes what it composes: for real, or only to tell what it would do.
enum class TWriteMode {
  Write,
  DryRun,  // count what would be rewritten and kept
  Check,   // tell what would change, for a pipeline's gate
};

// A dry run and a check read only: the archive is opened for reading, and nothing is written.
constexpr bool Writes(TWriteMode Mode) { return Mode == TWriteMode::Write; }
