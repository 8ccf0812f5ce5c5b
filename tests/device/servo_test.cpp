/*
 * Tests packing channel values into a servo frame, sending that frame through the process-wide
 * D2XX adapter, the PeriodicTimer that drives the sending, and the three together against a
 * simulated unit. Packing is checked against fixed byte vectors. The send tests swap a fake driver
 * table and handle into the shared adapter for each test and put empty ones back afterwards. The
 * timer tests start real threads and use waitFor, so a broken timer fails after five seconds
 * instead of hanging the run.
 */
#include "d2xx_adapter.h"
#include "device/kelvo.h"
#include "device/periodic_timer.h"
#include "device/servo_frame.h"
#include "fake_d2xx.h"
#include "sim/sim_control.h"
#include "sim/sim_session.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using namespace std::chrono_literals;
using Channels = std::array<std::uint16_t, servoChannelCount>;

// One packing vector: the channel values fed in and the exact bytes expected back, with name used
// both as the test suffix and as the printed parameter.
struct PackingCase {
    const char* name;
    Channels channels;
    ServoFrame frame;
};

void PrintTo(const PackingCase& c, std::ostream* os) {
    *os << c.name;
}

Channels only(std::size_t index, std::uint16_t value) {
    Channels channels{};
    channels[index] = value;
    return channels;
}

Channels all(std::uint16_t value) {
    Channels channels;
    channels.fill(value);
    return channels;
}

class ServoPacking : public ::testing::TestWithParam<PackingCase> {};

// The trailing zero bytes in each expected frame prove that the 0xAA fill was overwritten. Example
// "Centre": channel 2 starts at bit 22 after the 0x0F byte, and 1024 has only bit 10 set, so bit
// 32 is set, which is byte 5, bit 0, or 0x01.
TEST_P(ServoPacking, PacksElevenBitsLeastSignificantFirst) {
    ServoFrame frame;
    frame.fill(0xAA); // every byte must be rewritten
    packServoFrame(GetParam().channels, frame);
    EXPECT_EQ(frame, GetParam().frame);
}

// "Top" is 2032, bits 4 to 10, placed at bits 26 to 32. That gives 0xFC in byte 4 and 0x01 in byte
// 5. "Bottom" is 16, bit 26, giving 0x04 in byte 4.
INSTANTIATE_TEST_SUITE_P(
    Vectors, ServoPacking,
    ::testing::Values(
        PackingCase{"Centre", only(2, 1024), {0x0F, 0, 0, 0, 0, 0x01, 0, 0, 0, 0, 0, 0, 0,
                                              0,    0, 0, 0, 0, 0,    0, 0, 0, 0, 0, 0}},
        PackingCase{"Top", only(2, 2032), {0x0F, 0, 0, 0, 0xFC, 0x01, 0, 0, 0, 0, 0, 0, 0,
                                           0,    0, 0, 0, 0,    0,    0, 0, 0, 0, 0, 0}},
        PackingCase{"Bottom", only(2, 16), {0x0F, 0, 0, 0, 0x04, 0, 0, 0, 0, 0, 0, 0, 0,
                                            0,    0, 0, 0, 0,    0, 0, 0, 0, 0, 0, 0}},
        PackingCase{"AllCentre", all(1024), {0x0F, 0x00, 0x04, 0x20, 0x00, 0x01, 0x08, 0x40, 0x00,
                                             0x02, 0x10, 0x80, 0x00, 0x04, 0x20, 0x00, 0x01, 0x08,
                                             0x40, 0x00, 0x02, 0x10, 0x80, 0x00, 0x00}},
        // Bits 11-15 are dropped and do not spill into channel 3.
        PackingCase{"HighBitsDropped", only(1, 0xFFFF), {0x0F, 0, 0xF8, 0x3F, 0, 0, 0, 0, 0,
                                                         0,    0, 0,    0,    0, 0, 0, 0, 0,
                                                         0,    0, 0,    0,    0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// sendServoFrame goes through the process-wide adapter, which is borrowed here.
class ServoTick : public ::testing::Test {
protected:
    void SetUp() override {
        // Clears the writes and failing state left in the shared fake by an earlier test.
        fake = FakeD2xx{};
        d2xxAdapter().driver = fakeDriverTable();
        d2xxAdapter().handle = FakeD2xx::handle();
        resetDroppedServoFrames();
        // ChannelValues is global, so every test that sets it puts it back to zero.
        ChannelValues[2] = 1024;
    }
    // Leaves the adapter without a driver, so tests run later cannot write through the fake by
    // accident.
    void TearDown() override {
        ChannelValues[2] = 0;
        d2xxAdapter().driver = DriverTable{};
        d2xxAdapter().handle = nullptr;
    }
};

TEST_F(ServoTick, SendsThePackedChannelValues) {
    sendServoFrame();
    ServoFrame expected{};
    packServoFrame(only(2, 1024), expected);
    ASSERT_EQ(fake.writes.size(), 1U);
    EXPECT_EQ(fake.writes[0], std::vector<std::uint8_t>(expected.begin(), expected.end()));
    EXPECT_EQ(droppedServoFrames(), 0U);
}

// Covers two failure paths, a driver call that reports failure and a missing FT_Write entry. Each
// must be counted as a dropped frame rather than thrown.
TEST_F(ServoTick, FailedWriteDropsTheFrameAndCountsIt) {
    fake.failing = "FT_Write";
    EXPECT_NO_THROW(sendServoFrame());
    d2xxAdapter().driver.FT_Write = nullptr;
    EXPECT_NO_THROW(sendServoFrame());
    EXPECT_EQ(droppedServoFrames(), 2U);
    resetDroppedServoFrames();
    EXPECT_EQ(droppedServoFrames(), 0U);
}

// Polls every millisecond and returns false after about five seconds.
template <class Condition> bool waitFor(Condition condition) {
    const auto giveUp = std::chrono::steady_clock::now() + 5s;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > giveUp) {
            return false;
        }
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

TEST(PeriodicTimer, NoTickAfterKillReturns) {
    std::atomic<int> ticks{0};
    PeriodicTimer timer;
    timer.start(5ms, [&] { ++ticks; });
    EXPECT_TRUE(timer.running());
    ASSERT_TRUE(waitFor([&] { return ticks >= 3; }));
    timer.kill();
    EXPECT_FALSE(timer.running());
    // The snapshot is taken after kill returns. Thirty milliseconds is six periods, so any stray
    // tick would show.
    const int atKill = ticks;
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(ticks, atKill);
}

TEST(PeriodicTimer, KillWaitsForTheRunningTick) {
    std::atomic<bool> inTick{false};
    PeriodicTimer timer;
    timer.start(1ms, [&] {
        inTick = true;
        std::this_thread::sleep_for(40ms);
        inTick = false;
    });
    ASSERT_TRUE(waitFor([&] { return inTick.load(); }));
    // The tick sleeps 40 ms, so inTick can be false here only if kill blocked until the running
    // tick returned.
    timer.kill();
    EXPECT_FALSE(inTick);
}

TEST(PeriodicTimer, StartingAgainReplacesTheRunningTick) {
    std::atomic<int> first{0};
    std::atomic<int> second{0};
    PeriodicTimer timer;
    timer.start(2ms, [&] { ++first; });
    ASSERT_TRUE(waitFor([&] { return first > 0; }));
    timer.start(2ms, [&] { ++second; });
    // This is read after the second start has returned, so any later change in first would mean
    // the old callback still ran.
    const int firstAtRestart = first;
    ASSERT_TRUE(waitFor([&] { return second >= 3; }));
    EXPECT_EQ(first, firstAtRestart);
}

// More than one thread wakes for each deadline; exactly one of them may run the tick.
TEST(PeriodicTimer, OneTickPerDeadlineAndNeverTwoAtOnce) {
    constexpr auto period = 2ms;
    std::atomic<bool> inTick{false};
    std::atomic<bool> overlapped{false};
    std::atomic<int> ticks{0};
    PeriodicTimer timer;
    const auto started = std::chrono::steady_clock::now();
    timer.start(period, [&] {
        // exchange reports true only if another tick already set the flag and has not yet cleared
        // it.
        if (inTick.exchange(true)) {
            overlapped = true;
        }
        std::this_thread::sleep_for(100us);
        ++ticks;
        inTick = false;
    });
    ASSERT_TRUE(waitFor([&] { return ticks >= 100; }));
    timer.kill();
    const auto elapsed = std::chrono::steady_clock::now() - started;
    EXPECT_FALSE(overlapped);
    // A slow machine gives fewer ticks, never more: the first comes one period in.
    EXPECT_LE(ticks, elapsed / period);
}

TEST(PeriodicTimer, ATickThatKillsItsTimerIsTheLast) {
    std::atomic<int> ticks{0};
    PeriodicTimer timer;
    timer.start(1ms, [&] {
        if (++ticks == 3) {
            // The kill comes from inside the timer's own tick.
            timer.kill();
        }
    });
    ASSERT_TRUE(waitFor([&] { return ticks >= 3; }));
    EXPECT_FALSE(timer.running());
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(ticks, 3);
    // The threads it left are joined by the next start.
    timer.start(1ms, [&] { ++ticks; });
    ASSERT_TRUE(waitFor([&] { return ticks >= 5; }));
}

// The threads that did not run an overrunning tick must not make up for it with a
// burst once it returns: the next tick waits for the next whole period.
TEST(PeriodicTimer, AnOverrunningTickSkipsPeriodsInsteadOfABurst) {
    // The first tick fires at about 40 ms and sleeps 100 ms, ending near 140 ms. The next whole
    // period falls at 160 ms, which is 20 ms later. The test asks for only period / 8 = 5 ms, to
    // allow for timing jitter.
    constexpr auto period = 40ms;
    std::vector<std::chrono::steady_clock::time_point> starts;
    std::chrono::steady_clock::time_point overrunEnded;
    std::atomic<int> ticks{0};
    PeriodicTimer timer;
    timer.start(period, [&] {
        starts.push_back(std::chrono::steady_clock::now());
        if (starts.size() == 1) {
            std::this_thread::sleep_for(2 * period + period / 2);
            overrunEnded = std::chrono::steady_clock::now();
        }
        ++ticks;
    });
    // starts is read only after kill, when no tick is running.
    ASSERT_TRUE(waitFor([&] { return ticks >= 2; }));
    timer.kill();
    // Due half a period after the overrun ended; a burst would come at once.
    EXPECT_GE(starts[1] - overrunEnded, period / 8);
}

TEST(ServoDrive, TimerFramesReachTheSimulatedUnitUntilKilled) {
    // Loads the simulator's library in place of a real driver and panics the test if it cannot be
    // loaded.
    ASSERT_TRUE(d2xxAdapter().driver.load(VARNEL_SIM_PATH));
    startSimulatedSession();
    wakeSimulatedUnit();
    Kelvo kelvo(&d2xxAdapter());
    kelvo.servoDrive(true);
    ASSERT_EQ(simServoDriveOn(), 1);

    ChannelValues[2] = 1500;
    PeriodicTimer timer;
    timer.start(10ms, sendServoFrame);
    ASSERT_TRUE(waitFor([] { return simServoFrameCount() >= 3; }));
    timer.kill();
    const std::size_t atKill = simServoFrameCount();
    // Forty milliseconds covers four of the timer's periods with no frame expected.
    std::this_thread::sleep_for(40ms);
    EXPECT_EQ(simServoFrameCount(), atKill);

    // The frames' spacing is the benchmark's to measure: on a loaded machine without
    // real-time priority it says nothing about the code.
    SimServoFrame last{};
    ASSERT_EQ(simGetServoFrame(atKill - 1, &last), 1);
    EXPECT_EQ(last.channels[2], 1500);
    // Channel 1 must stay zero, so a wrong bit offset leaking from channel 2 into its neighbour
    // would be caught.
    EXPECT_EQ(last.channels[1], 0);

    kelvo.servoDrive(false);
    EXPECT_EQ(simServoDriveOn(), 0);
    ChannelValues[2] = 0;
    // Turns the drive off, puts ChannelValues back and closes the adapter, so the shared adapter
    // is left closed for later tests.
    d2xxAdapter().close();
}

} // namespace
