// libFuzzer target for the counter instance names: the disk names ("1 D: E:")
// and the GPU engine and memory names ("pid_1234_luid_0x..._phys_0_eng_3").
// Instance names come from drivers; the input holds several, split at NUL
// bytes. Every disk is named once, never "_Total", and a volume token is what
// its name says.

#include <set>

#include "tests/fuzz/FuzzCheck.h"
#include "win/portable/DiskInstances.h"
#include "win/portable/GpuCounterKeys.h"

using vtl::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<vtl::win::CounterSample> samples;
    double value = 0.0;
    for (std::string& name : vtl::fuzz::partsAtNul(vtl::fuzz::textOf(data, size))) {
        samples.push_back({std::move(name), value});
        value += 1.5;
    }
    const std::vector<std::string> disks = vtl::win::diskInstanceNames(samples);
    require(std::set<std::string>(disks.begin(), disks.end()).size() == disks.size(), "each disk once");
    for (const std::string& disk : disks) {
        require(disk != "_Total", "the sum of all disks is not a disk");
        const vtl::win::DiskInstanceName split = vtl::win::splitDiskInstance(disk);
        require(disk.starts_with(split.id), "the id starts the name");
        for (const std::string& token : split.volumeTokens) require(token.size() >= 2 && token[1] == ':', "a volume token");
    }
    const vtl::win::DiskCounterArrays arrays{samples, samples, samples};
    (void)vtl::win::buildDisks(arrays, [](const std::string&) { return std::optional<vtl::win::VolumeSpace>(); });

    for (const auto& sum : vtl::win::sumByGpuKey(samples)) require(!sum.key.empty(), "a sum has a key");
    std::vector<vtl::GpuAdapterMetrics> adapters(1);
    adapters[0].luid = 0xD1E8;
    vtl::win::applyGpuSums(adapters, vtl::win::sumByGpuKey(samples), vtl::win::sumByGpuKey(samples));
    return 0;
}
