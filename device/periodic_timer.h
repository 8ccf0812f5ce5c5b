#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// Calls a function periodically on threads of its own. Deadlines are absolute on the
// monotonic clock, so a late tick does not shift the ones after it.
//
// Where the process may run on more than one processor, two threads wake for every
// deadline, each kept on a processor of its own, and the first one awake runs the tick.
// A thread's wake-up is late when its processor is busy with something that cannot be
// interrupted at once, or, in a virtual machine, when the host has taken that processor
// away for a few milliseconds; such delays seldom strike two processors at the same
// moment. The ticks never overlap and each deadline has at most one.
class PeriodicTimer {
public:
    PeriodicTimer() = default;
    virtual ~PeriodicTimer();
    PeriodicTimer(const PeriodicTimer&) = delete;
    PeriodicTimer& operator=(const PeriodicTimer&) = delete;

    // The first tick comes one period after the start. Starting a running timer
    // restarts it. Raises std::system_error when a thread cannot be created.
    virtual void start(std::chrono::milliseconds period, std::function<void()> tick);
    // Returns only when no tick is running any more and none will follow. Called from
    // a tick, it returns at once and no tick follows.
    void kill();
    bool running() const;

private:
    using Clock = std::chrono::steady_clock;

    // Each waker sleeps on a lock of its own, so that waking at the same moment they
    // do not queue for one.
    struct Waker {
        std::mutex mutex;
        std::condition_variable stopSignal;
        std::thread thread;
    };

    void wake(Waker& waker, unsigned index, std::chrono::milliseconds period);

    std::atomic<bool> stopRequested{true};
    std::vector<std::unique_ptr<Waker>> wakers;

    std::function<void()> tick; // set before the wakers start, read-only while they run
    // Held while a tick runs; guards the deadline the wakers share.
    std::mutex tickMutex;
    Clock::time_point nextDeadline;
};
