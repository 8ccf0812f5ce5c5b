#include "device/platform/prompt_wake_ups.h"

#include <windows.h>
// After windows.h, which it needs.
#include <timeapi.h>

#include <algorithm>
#include <bit>

namespace {

DWORD_PTR allowedProcessors() {
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    return GetProcessAffinityMask(GetCurrentProcess(), &process, &system) != 0 ? process : 0;
}

} // namespace

unsigned PromptWakeUps::allowedProcessorCount() {
    return std::max(static_cast<unsigned>(std::popcount(allowedProcessors())), 1U);
}

// The system timer ticks every 15.6 ms unless a program asks for finer; 1 ms is the
// finest the multimedia timer grants. Sleeps still end on a tick, so the last stretch
// before a deadline is waited out awake, at a priority that keeps other threads of the
// process from taking the processor then.
PromptWakeUps::PromptWakeUps(unsigned waker) {
    // Each waker on the waker-th processor the process may use.
    DWORD_PTR allowed = allowedProcessors();
    for (unsigned skip = 0; skip < waker && allowed != 0; ++skip) {
        allowed &= allowed - 1;
    }
    if (allowed != 0) {
        SetThreadAffinityMask(GetCurrentThread(), allowed & (~allowed + 1));
    }
    timeBeginPeriod(1);
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
    margin = std::chrono::microseconds(1500);
}

PromptWakeUps::~PromptWakeUps() {
    timeEndPeriod(1);
}
