#pragma once
// The user's or the system's request to stop (SIGINT, SIGTERM, SIGHUP; Ctrl+C and
// Ctrl+Break in a Windows console), caught instead of ending the process: a touch then
// stops at its next header or span and puts the archive back before the program exits.
#include <atomic>

// From now on, for the rest of the process. A second request while the first is being
// answered is caught the same way, so it waits until the archives are whole.
void CatchInterruptions();
// Set by the first request caught.
const std::atomic<bool>& InterruptionRequested();
// The exit status that tells which request stopped the program (128 and the signal's
// number: 130 for SIGINT, 143 for SIGTERM, 129 for SIGHUP; 130 for Ctrl+C, 149 for
// Ctrl+Break); 0 when none came.
int InterruptionStatus();
