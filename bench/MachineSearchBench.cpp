#include <benchmark/benchmark.h>

#include <string>

#include "analysis/MachineSearch.h"

namespace vtl {
namespace {

// A busy desktop: 1000 processes with image paths, 300 services, 100 startup
// items, two disks and a few interfaces. Names repeat the way they do on a
// real machine (many svchost.exe, many helpers of one product).
SystemSnapshot busyMachine() {
    const char* const names[] = {"svchost.exe", "RuntimeBroker.exe", "chrome.exe", "Code.exe",
                                 "conhost.exe", "SearchHost.exe",    "explorer.exe", "dllhost.exe"};
    SystemSnapshot snapshot;
    for (std::uint32_t i = 0; i < 1000; ++i) {
        ProcessInfo process;
        process.pid = 100 + i * 4;
        process.name = names[i % 8];
        if (i % 8 == 2 || i % 8 == 3) process.name = "helper-" + std::to_string(i) + "-" + process.name;
        process.imagePath = "C:\\Program Files\\Vendor " + std::to_string(i % 37) + "\\Product\\bin\\" + process.name;
        snapshot.processes.push_back(std::move(process));
    }
    for (int i = 0; i < 300; ++i) {
        ServiceInfo service;
        service.name = "Service" + std::to_string(i) + "Svc";
        service.displayName = "Vendor Background Service Number " + std::to_string(i);
        service.state = i % 3 ? "Running" : "Stopped";
        snapshot.services.push_back(std::move(service));
    }
    for (int i = 0; i < 100; ++i) {
        StartupItem item;
        item.name = "Updater" + std::to_string(i);
        item.id = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\\" + item.name;
        item.command = "\"C:\\Program Files\\Vendor " + std::to_string(i) + "\\updater.exe\" /background";
        item.location = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";
        snapshot.startupItems.push_back(std::move(item));
    }
    for (const char* id : {"0", "1"}) {
        DiskMetrics disk;
        disk.id = id;
        VolumeMetrics volume;
        volume.mountPoint = id[0] == '0' ? "C:\\" : "D:\\";
        volume.fileSystem = "NTFS";
        disk.volumes.push_back(volume);
        snapshot.storage.push_back(std::move(disk));
    }
    for (const char* name : {"Ethernet", "Wi-Fi", "Loopback Pseudo-Interface 1"}) {
        NetworkInterfaceMetrics link;
        link.id = name;
        link.name = name;
        link.isUp = true;
        snapshot.network.push_back(std::move(link));
    }
    return snapshot;
}

// Range 0: a query that finds ~130 processes by name; 1: one found only in
// paths and display names (every process and service, so the cut to 50
// matters); 2: nothing, the full scan with no hit to build.
void BM_SearchMachine(benchmark::State& state) {
    const SystemSnapshot snapshot = busyMachine();
    const char* const queries[] = {"SVCHOST", "vendor", "no such thing anywhere"};
    const std::string query = queries[state.range(0)];
    std::size_t hits = 0;
    for (auto _ : state) {
        auto result = searchMachine(snapshot, query, 50);
        hits = result.size();
        benchmark::DoNotOptimize(result);
    }
    state.SetLabel(query + ": " + std::to_string(hits) + " hits");
}
BENCHMARK(BM_SearchMachine)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vtl
