/*
 * Checks that the thermal sampler returns an empty list when no zone yields a temperature, and
 * that it tells two kinds of failure apart in the log and the event queue. The tests steer it by
 * passing a WMI namespace and query to its constructor. Repeated samples on the same object then
 * show that a failure is announced on the first call and not again.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/ActionEventQueue.h"
#include "tests/support/LogCapture.h"
#include "win/ThermalSamplerWin.h"

namespace vtl::win {
namespace {

// Drains the process-wide event queue on both sides of a test, so that exact event counts hold
// here and nothing leaks into tests that run later.
class ThermalSamplerWinTest : public ::testing::Test {
protected:
    void SetUp() override { ActionEventQueue::instance().drain(); }
    void TearDown() override { ActionEventQueue::instance().drain(); }
};

TEST_F(ThermalSamplerWinTest, QueryWithoutZonesGivesEmptyListsSilently) {
    test::LogCapture capture(LogLevel::DEBUG);
    ThermalSamplerWin sampler;
    for (int call = 0; call < 3; ++call) EXPECT_TRUE(sampler.sample().empty()) << call;
    EXPECT_TRUE(capture.entries().empty());
    EXPECT_TRUE(ActionEventQueue::instance().drain().empty());
}

TEST_F(ThermalSamplerWinTest, ObjectsWithoutATemperatureAreLeftOut) {
    // Processor objects exist everywhere and have no CurrentTemperature.
    test::LogCapture capture(LogLevel::DEBUG);
    ThermalSamplerWin sampler({L"ROOT\\CIMV2", L"SELECT * FROM Win32_Processor"});
    EXPECT_TRUE(sampler.sample().empty());
    EXPECT_TRUE(sampler.sample().empty());
    EXPECT_TRUE(capture.entries().empty());
    EXPECT_TRUE(ActionEventQueue::instance().drain().empty());
}

TEST_F(ThermalSamplerWinTest, FailingQueryIsAnnouncedOnceThenSilent) {
    test::LogCapture capture(LogLevel::DEBUG);
    // A query without a class is refused by ExecQuery itself, the way a
    // system without the thermal-zone class refuses the real one.
    ThermalSamplerWin sampler({L"ROOT\\WMI", L"SELECT * FROM"});

    EXPECT_TRUE(sampler.sample().empty());
    const auto entries = capture.entries();
    ASSERT_EQ(entries.size(), 1u);
    // The prefix ends in a minus sign because a failed HRESULT has its top bit set and prints as a
    // negative number when signed: 0x80004005 gives -2147467259.
    const std::string prefix = "INFO thermals: Thermal zone query not supported (hr=-";
    EXPECT_EQ(entries[0].rfind(prefix, 0), 0u) << entries[0];
    EXPECT_EQ(entries[0].back(), ')') << entries[0];
    // Cuts out what lies between the prefix and the closing bracket; the final 1 accounts for that
    // bracket. The minus sign belongs to the prefix, so digits alone must remain.
    const std::string code = entries[0].substr(prefix.size(), entries[0].size() - prefix.size() - 1);
    EXPECT_FALSE(code.empty());
    EXPECT_EQ(code.find_first_not_of("0123456789"), std::string::npos) << "signed decimal: " << entries[0];

    auto events = ActionEventQueue::instance().drain();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, 0);
    EXPECT_EQ(events[0].category, "thermals");
    EXPECT_EQ(events[0].message, "Thermal zone query is not supported on this system");

    for (int call = 0; call < 3; ++call) EXPECT_TRUE(sampler.sample().empty()) << call;
    EXPECT_EQ(capture.entries().size(), 1u);
    EXPECT_TRUE(ActionEventQueue::instance().drain().empty());
}

TEST_F(ThermalSamplerWinTest, MissingProviderIsAnnouncedOnceThenSilent) {
    test::LogCapture capture(LogLevel::DEBUG);
    // Here the namespace itself does not exist, and the expected log line and event differ from
    // those of a refused query.
    ThermalSamplerWin sampler({L"ROOT\\VantrelNoSuchNamespace", L"SELECT * FROM MSAcpi_ThermalZoneTemperature"});

    for (int call = 0; call < 3; ++call) EXPECT_TRUE(sampler.sample().empty()) << call;
    EXPECT_EQ(capture.entries(),
              (std::vector<std::string>{"INFO thermals: Thermal zone WMI provider unavailable on this system"}));
    auto events = ActionEventQueue::instance().drain();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].category, "thermals");
    EXPECT_EQ(events[0].message, "Thermal zone information is not exposed by this system");
}

}  // namespace
}  // namespace vtl::win
