#pragma once

#include <chrono>

// Makes the calling thread's timed wake-ups as prompt as the system allows, for as long
// as the object lives; one implementation per platform.
class PromptWakeUps {
public:
    // How many processors the process may run on; 1 if the system will not say.
    static unsigned allowedProcessorCount();

    // waker: which of the timer's threads the calling one is, from 0; the waker-th is
    // kept on the waker-th of those processors.
    explicit PromptWakeUps(unsigned waker);
    ~PromptWakeUps();
    PromptWakeUps(const PromptWakeUps&) = delete;
    PromptWakeUps& operator=(const PromptWakeUps&) = delete;

    // How long before a deadline the sleep should end so that the rest is waited out
    // awake: zero where spinning would only lose the processor to other threads.
    std::chrono::microseconds awakeMargin() const { return margin; }

private:
    std::chrono::microseconds margin{0};
};
