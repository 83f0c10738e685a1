/*
 * Checks when a collection slot comes due and which rates the slots get, by default and from an
 * AppConfig. Time enters as plain nanosecond numbers passed to markRun and isDue, so the tests
 * need no clock and no waiting.
 */
#include <gtest/gtest.h>

#include "core/AppConfig.h"
#include "core/CollectionScheduler.h"

namespace vtl {
namespace {

constexpr std::int64_t kSecond = 1'000'000'000;
const Domain kSlotBeyond = static_cast<Domain>(kDomainCount);

TEST(CollectionSchedulerTest, DueTable) {
    const struct {
        const char* what;
        double rate;
        std::int64_t lastRun;
        std::int64_t now;
        bool due;
    } cases[] = {
        {"never ran", 5.0, 0, 1, true},
        {"rate 0 never due, even unrun", 0.0, 0, 100 * kSecond, false},
        {"negative rate never due", -1.0, 0, 100 * kSecond, false},
        {"just short of the interval", 5.0, 10 * kSecond, 10 * kSecond + 199'999'999, false},
        {"exactly the interval", 5.0, 10 * kSecond, 10 * kSecond + 200'000'000, true},
        {"late", 5.0, 10 * kSecond, 11 * kSecond, true},
        {"0.1 Hz after 9.9 s", 0.1, 10 * kSecond, 19'900'000'000, false},
        {"0.1 Hz after 10 s", 0.1, 10 * kSecond, 20 * kSecond, true},
    };
    for (const auto& c : cases) {
        CollectionScheduler scheduler;
        scheduler.setRate(Domain::Cpu, c.rate);
        // A last run of 0 is how the scheduler holds a slot that has not run yet, so markRun is
        // skipped and the initial 0 stays. That is why 5 Hz is due at 1 ns, long before its 200 ms
        // interval has passed.
        if (c.lastRun != 0) scheduler.markRun(Domain::Cpu, c.lastRun);
        EXPECT_EQ(scheduler.isDue(Domain::Cpu, c.now), c.due) << c.what;
    }
}

TEST(CollectionSchedulerTest, StartsWithEverySlotAtRateZero) {
    const CollectionScheduler scheduler;
    for (std::size_t slot = 0; slot < kDomainCount; ++slot) {
        EXPECT_FALSE(scheduler.isDue(static_cast<Domain>(slot), kSecond)) << slot;
    }
}

// Index kDomainCount is one past the end of both arrays, so the loop checks that neither write
// landed in a real slot.
TEST(CollectionSchedulerTest, ASlotBeyondTheLastIsIgnored) {
    CollectionScheduler scheduler;
    scheduler.setRate(kSlotBeyond, 5.0);
    scheduler.markRun(kSlotBeyond, kSecond);
    EXPECT_FALSE(scheduler.isDue(kSlotBeyond, 100 * kSecond));
    for (std::size_t slot = 0; slot < kDomainCount; ++slot) {
        EXPECT_EQ(scheduler.rates[slot], 0.0);
        EXPECT_EQ(scheduler.lastRun[slot], 0);
    }
}

TEST(CollectionSchedulerTest, DefaultRates) {
    const DomainRates rates = defaultDomainRates();
    const double expected[kDomainCount] = {5, 2, 1, 0, 2, 2, 1, 1, 1, 0.5, 0.2, 0.1, 0.2, 1};
    for (std::size_t slot = 0; slot < kDomainCount; ++slot) EXPECT_EQ(rates[slot], expected[slot]) << slot;
}

TEST(CollectionSchedulerTest, ConfiguredRatesDriveTheirSlots) {
    AppConfig config;
    config.cpuSampleHz = 10;
    config.memorySampleHz = 4;
    config.diskSampleHz = 3;
    config.networkSampleHz = 1;
    config.processSampleHz = 2;
    config.thermalSampleHz = 2;
    const DomainRates rates = domainRatesFor(config);
    // Slots 0, 1, 4 and 5 take 10, 4, 3 and 1, and slots 7, 8 and 13 rise to 2. The others keep
    // their defaults, such as 0.5 in slot 9.
    const double expected[kDomainCount] = {10, 4, 1, 0, 3, 1, 1, 2, 2, 0.5, 0.2, 0.1, 0.2, 2};
    for (std::size_t slot = 0; slot < kDomainCount; ++slot) EXPECT_EQ(rates[slot], expected[slot]) << slot;
}

}  // namespace
}  // namespace vtl
