#include "periodic_timer.h"

#include "device/platform/prompt_wake_ups.h"

#include <algorithm>

namespace {

// A second thread covers for the first when its processor is held up at a deadline; a
// third would cover only for both being held up at once, which is rare.
constexpr unsigned mostWakers = 2;

// The timer whose waker the calling thread is, if it is one.
thread_local const PeriodicTimer* wakingFor = nullptr;

} // namespace

PeriodicTimer::~PeriodicTimer() {
    kill();
}

void PeriodicTimer::start(std::chrono::milliseconds period, std::function<void()> newTick) {
    kill();
    tick = std::move(newTick);
    nextDeadline = Clock::now() + period;
    stopRequested = false;
    // Every waker exists before any starts, since a tick that kills the timer reaches
    // them all.
    const unsigned wakerCount = std::min(PromptWakeUps::allowedProcessorCount(), mostWakers);
    for (unsigned index = 0; index < wakerCount; ++index) {
        wakers.push_back(std::make_unique<Waker>());
    }
    try {
        for (unsigned index = 0; index < wakers.size(); ++index) {
            wakers[index]->thread =
                std::thread(&PeriodicTimer::wake, this, std::ref(*wakers[index]), index, period);
        }
    } catch (...) {
        kill();
        throw;
    }
}

void PeriodicTimer::kill() {
    stopRequested = true;
    for (const auto& waker : wakers) {
        // Under the waker's lock, so that a waker between its check and its sleep
        // cannot miss the signal.
        std::lock_guard lock(waker->mutex);
        waker->stopSignal.notify_all();
    }
    // A tick that kills its own timer cannot wait for its own thread, nor for a waker
    // that waits for the tick to end; they all end after the tick returns, and the next
    // start or the destructor joins them.
    if (wakingFor == this) {
        return;
    }
    for (const auto& waker : wakers) {
        if (waker->thread.joinable()) {
            waker->thread.join();
        }
    }
    wakers.clear();
}

bool PeriodicTimer::running() const {
    return !stopRequested;
}

void PeriodicTimer::wake(Waker& waker, unsigned index, std::chrono::milliseconds period) {
    wakingFor = this;
    const PromptWakeUps promptWakeUps(index);
    const Clock::duration awakeMargin = promptWakeUps.awakeMargin();
    Clock::time_point due;
    {
        std::lock_guard tickLock(tickMutex);
        due = nextDeadline;
    }
    std::unique_lock lock(waker.mutex);
    while (!waker.stopSignal.wait_until(lock, due - awakeMargin,
                                        [this] { return stopRequested.load(); })) {
        lock.unlock();
        while (Clock::now() < due) {
            // waiting out the margin
        }
        {
            std::lock_guard tickLock(tickMutex);
            // A waker that finds the deadline moved on was beaten to it, and sleeps
            // to the next one.
            if (nextDeadline == due && !stopRequested) {
                try {
                    tick();
                } catch (...) {
                    // An exception must not end the process from a thread nobody joins
                    // yet; the tick reports its own failures.
                }
                nextDeadline = due + period;
                // A tick that overran whole periods skips them instead of firing a burst.
                if (const auto now = Clock::now(); nextDeadline <= now) {
                    nextDeadline += ((now - nextDeadline) / period + 1) * period;
                }
            }
            due = nextDeadline;
        }
        lock.lock();
    }
}
