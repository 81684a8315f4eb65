#pragma once

#include <QProcess>

#include <chrono>
#include <functional>

// Ends processes that nobody waits for any more, without blocking the caller: a run whose
// window closed, a probe that was abandoned. Each process gets SIGTERM at once and SIGKILL
// after a grace period; it is freed once it has ended, and then its cleanup (removing a
// partial file, say) runs. The reaper outlives every window: at application exit it waits for
// what is left once, bounded in total, so no transcoder outlives the program.
namespace ProcessReaper {

using namespace std::chrono_literals;

// How long a process asked to end may take before it is killed.
inline constexpr std::chrono::milliseconds GracePeriod = 3000ms;
// How long application exit waits for all ending processes together.
inline constexpr std::chrono::milliseconds ExitBudget = 4000ms;

// Takes ownership of process (which must have no parent) and ends it. cleanup runs once the
// process has ended, or at exit after it was killed.
void reap(QProcess *process, std::function<void()> cleanup = {});

// Processes handed over and not yet ended.
int pending();

// Ends everything still pending now: SIGTERM, a wait bounded by budget in total, then SIGKILL.
// Runs by itself when the application object is destroyed; callable earlier.
void finish(std::chrono::milliseconds budget = ExitBudget);

} // namespace ProcessReaper
