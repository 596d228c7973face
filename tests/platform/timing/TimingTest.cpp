#include "platform/timing/Timing.h"

#include <gtest/gtest.h>

#include <ctime>

#include "platform/timing/Clock.h"

namespace {

TEST(TimingTest, ScopedTimingInstallsARecordAndRestoresThePreviousOne) {
    const TimingRecord product = Timing();
    EXPECT_EQ(product.pageGuardMs, 5000u);
    {
        TimingRecord fast;
        fast.pageGuardMs = 50;
        ScopedTiming outer(fast);
        EXPECT_EQ(Timing().pageGuardMs, 50u);
        {
            TimingRecord faster = fast;
            faster.pingTimeoutMs = 20;
            ScopedTiming inner(faster);
            EXPECT_EQ(Timing().pingTimeoutMs, 20u);
            EXPECT_EQ(Timing().pageGuardMs, 50u);
        }
        EXPECT_EQ(Timing().pingTimeoutMs, product.pingTimeoutMs);
        EXPECT_EQ(Timing().pageGuardMs, 50u);
    }
    EXPECT_EQ(Timing().pageGuardMs, 5000u);
}

TEST(TimingTest, TheProductRecordHoldsTheSystemsTimes) {
    struct Case {
        const char* what;
        DWORD TimingRecord::*field;
        DWORD ms;
    };
    const Case cases[] = {
        {"job poll", &TimingRecord::jobPollMs, 200},
        {"spacing of job starts", &TimingRecord::jobStartSpacingMs, 10},
        {"pause after a scheduling pass", &TimingRecord::schedulerPassPauseMs, 200},
        {"ping time-out", &TimingRecord::pingTimeoutMs, 10000},
        {"pause after reading a page's links", &TimingRecord::pageLinkReadPauseMs, 10},
        {"page guard timer", &TimingRecord::pageGuardMs, 5000},
        {"reachability probe time-out", &TimingRecord::reachabilityProbeTimeoutMs, 5000},
        {"site MP3 finder's wait at its end", &TimingRecord::siteFinderShutdownWaitMs, 1000},
    };
    const TimingRecord product = Timing();
    const TimingRecord fresh;
    for (const Case& c : cases) {
        EXPECT_EQ(product.*c.field, c.ms) << c.what;
        EXPECT_EQ(fresh.*c.field, c.ms) << c.what;
    }
}

TEST(TimingTest, ClockFollowsRealTimeUntilATestSetsIt) {
    const std::int64_t real = static_cast<std::int64_t>(std::time(nullptr));
    EXPECT_LE(std::abs(ClockNow() - real), 5);
    {
        ScopedClock clock(1000000);
        EXPECT_EQ(ClockNow(), 1000000);
        clock.Advance(61);
        EXPECT_EQ(ClockNow(), 1000061);
        {
            ScopedClock inner(5);
            EXPECT_EQ(ClockNow(), 5);
        }
        EXPECT_EQ(ClockNow(), 1000061);
        clock.Set(42);
        EXPECT_EQ(ClockNow(), 42);
    }
    EXPECT_LE(std::abs(ClockNow() - real), 5);
}

}  // namespace
