/*
 * Checks that the registry is one shared object and lets go of a process provider once another
 * takes its place. The provider used here counts its own living instances, so a release shows as a
 * falling count when the last shared pointer goes. The registry outlives the tests, so a test has
 * to take out what it put in.
 */
#include <gtest/gtest.h>

#include "core/ProviderRegistry.h"

namespace vtl {
namespace {

class CountedProcessProvider : public IProcessProvider {
public:
    explicit CountedProcessProvider(int& alive) : alive_(alive) { ++alive_; }
    ~CountedProcessProvider() override { --alive_; }
    std::vector<ProcessInfo> enumerate() override { return {}; }
    ActionResult terminate(std::uint32_t, std::int64_t) override { return {}; }
    ActionResult setSuspended(std::uint32_t, std::int64_t, bool) override { return {}; }
    ProcessControls readControls(std::uint32_t, std::int64_t) override { return {}; }
    ActionResult setPriority(std::uint32_t, std::int64_t, PriorityClass) override { return {}; }
    ActionResult setAffinity(std::uint32_t, std::int64_t, const ProcessorSet&) override { return {}; }
    MetricStatus lastEnumerationStatus() const override { return MetricStatus::Available; }

private:
    // Refers to a local of the test, so the registry must not still hold this object when that
    // test returns.
    int& alive_;
};

TEST(ProviderRegistryTest, InstanceIsOneObject) {
    EXPECT_EQ(&ProviderRegistry::instance(), &ProviderRegistry::instance());
}

TEST(ProviderRegistryTest, SetterReleasesTheReplacedProvider) {
    ProviderRegistry& registry = ProviderRegistry::instance();
    int alive = 0;
    registry.setProcesses(std::make_shared<CountedProcessProvider>(alive));
    EXPECT_EQ(alive, 1);
    IProcessProvider* first = registry.processes.get();

    registry.setProcesses(std::make_shared<CountedProcessProvider>(alive));
    EXPECT_EQ(alive, 1) << "the first provider should have been destroyed";
    EXPECT_NE(registry.processes.get(), first);

    // A provider someone else still holds survives its replacement.
    auto kept = registry.processes;
    // While kept holds on, the count stays at 1; kept.reset() then brings it to 0.
    registry.setProcesses(nullptr);
    EXPECT_EQ(alive, 1);
    kept.reset();
    EXPECT_EQ(alive, 0);
}

}  // namespace
}  // namespace vtl
