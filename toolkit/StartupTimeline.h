// The steps of a start-up, timed for bench/run-startup.sh.
#ifndef LUMARO_TOOLKIT_STARTUPTIMELINE_H
#define LUMARO_TOOLKIT_STARTUPTIMELINE_H

// Where the environment has LUMARO_STARTUP_TIMELINE set, writes "lumaro-startup: STEP NS" to
// standard error, NS being the steady clock's nanoseconds (CLOCK_MONOTONIC on Linux); otherwise
// does nothing. The variable is looked up at the first call.
void MarkStartupStep(const char* step) noexcept;

#endif
