#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <tuple>
#include <vector>

#include "analysis/MachineSearch.h"

namespace vtl {
namespace {

using Kind = SearchHitKind;

ProcessInfo process(std::uint32_t pid, std::string name, std::string imagePath) {
    ProcessInfo info;
    info.pid = pid;
    info.name = std::move(name);
    info.imagePath = std::move(imagePath);
    return info;
}

ServiceInfo service(std::string name, std::string displayName, std::string state) {
    ServiceInfo info;
    info.name = std::move(name);
    info.displayName = std::move(displayName);
    info.state = std::move(state);
    return info;
}

VolumeMetrics volume(std::string mountPoint, std::string fileSystem) {
    VolumeMetrics info;
    info.mountPoint = std::move(mountPoint);
    info.fileSystem = std::move(fileSystem);
    return info;
}

NetworkInterfaceMetrics link(std::string id, std::string name, bool isUp) {
    NetworkInterfaceMetrics info;
    info.id = std::move(id);
    info.name = std::move(name);
    info.isUp = isUp;
    return info;
}

const char* const kRunKey = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// One machine with something for every rule: nameless system processes,
// names that differ only in case, path-only matches, non-ASCII names, a
// down interface and a disk numbered like the digits in other names.
SystemSnapshot fixtureSnapshot() {
    SystemSnapshot snapshot;
    snapshot.processes = {
        process(0, "", ""),
        process(4, "", "C:\\Windows\\system32\\ntoskrnl.exe"),
        process(7, "", "C:\\Tools\\ghost.exe"),
        process(100, "svchost.exe", "C:\\Windows\\System32\\svchost.exe"),
        process(101, "svchost.exe", "C:\\Windows\\System32\\svchost.exe"),
        process(200, "svc.exe", "C:\\Tools\\svc.exe"),
        process(300, "mysvc.exe", "D:\\Apps\\mysvc.exe"),
        process(400, "helper.exe", "C:\\Program Files\\Svc Suite\\helper.exe"),
        process(500, "Caf\xC3\xA9.exe", ""),     // é
        process(501, "CAF\xC3\x89.EXE", ""),     // É
        process(600, "explorer.exe", "C:\\Windows\\explorer.exe"),
        process(700, "auto-updater.exe", "C:\\Tools\\auto-updater.exe"),
    };
    snapshot.services = {
        service("Spooler", "Print Spooler", "Running"),
        service("EventLog", "Windows Event Log", "Stopped"),
        service("svcmon", "Service Monitor", "Running"),
        service("WSearch", "Windows Search", "Running"),
    };
    StartupItem updater;
    updater.id = std::string(kRunKey) + "\\Updater";
    updater.name = "Updater";
    updater.command = "\"C:\\Tools\\svc.exe\" /background";
    updater.location = kRunKey;
    StartupItem notes;
    notes.id = "StartupFolder:User\\notes.lnk";
    notes.name = "notes.lnk";
    notes.command = "C:\\Users\\me\\Start Menu\\Programs\\Startup\\notes.lnk";
    notes.location = "StartupFolder:User";
    snapshot.startupItems = {updater, notes};
    DiskMetrics disk0;
    disk0.id = "0";
    disk0.volumes = {volume("C:\\", "NTFS"), volume("D:\\", "FAT32")};
    DiskMetrics disk1;
    disk1.id = "1";
    disk1.volumes = {volume("E:\\", "exFAT")};
    snapshot.storage = {disk0, disk1};
    snapshot.network = {
        link("1", "Loopback Pseudo-Interface 1", true),
        link("12", "Ethernet 0", false),
        link("14", "Ethernet 0 2", true),
        link("13", "Wi-Fi", true),
    };
    return snapshot;
}

struct Hit {
    Kind kind;
    std::string key;
    std::string title;
    std::string subtitle;
    int rank;
    bool operator==(const Hit&) const = default;
};

void PrintTo(const Hit& hit, std::ostream* out) {
    *out << "{" << int(hit.kind) << ", " << hit.key << ", " << hit.title << ", " << hit.subtitle << ", "
         << hit.rank << "}";
}

// The hits as found, after checking that they come by rank and then by title
// bytes. Hits equal in both may come in any order, so those runs are put in
// kind and key order for comparison.
std::vector<Hit> ordered(const std::vector<SearchHit>& hits) {
    EXPECT_TRUE(std::is_sorted(hits.begin(), hits.end(), [](const SearchHit& a, const SearchHit& b) {
        return std::tie(a.rank, a.title) < std::tie(b.rank, b.title);
    }));
    std::vector<Hit> result;
    for (const SearchHit& hit : hits) result.push_back({hit.kind, hit.key, hit.title, hit.subtitle, hit.rank});
    std::stable_sort(result.begin(), result.end(), [](const Hit& a, const Hit& b) {
        return std::tie(a.rank, a.title, a.kind, a.key) < std::tie(b.rank, b.title, b.kind, b.key);
    });
    return result;
}

TEST(MachineSearchTest, QueriesAgainstOneMachine) {
    const SystemSnapshot snapshot = fixtureSnapshot();
    const Hit svchost100{Kind::ProcessHit, "100", "svchost.exe",
                         "process - pid 100 - C:\\Windows\\System32\\svchost.exe", 0};
    const Hit svchost101{Kind::ProcessHit, "101", "svchost.exe",
                         "process - pid 101 - C:\\Windows\\System32\\svchost.exe", 0};
    const auto ranked = [](Hit hit, int rank) {
        hit.rank = rank;
        return hit;
    };
    const Hit updater{Kind::StartupHit, std::string(kRunKey) + "\\Updater", "Updater",
                      std::string("startup item - ") + kRunKey, 2};
    const struct {
        const char* query;
        std::vector<Hit> expected;
    } cases[] = {
        // Both sides lowered: exact, then prefix.
        {"SVCHOST.EXE", {svchost100, svchost101}},
        {"SVCHOST", {ranked(svchost100, 1), ranked(svchost101, 1)}},
        // Prefix before contains; a path match one step below (3); a startup
        // command match unchanged (2); titles in byte order within a rank.
        {"svc",
         {{Kind::ProcessHit, "200", "svc.exe", "process - pid 200 - C:\\Tools\\svc.exe", 1},
          ranked(svchost100, 1),
          ranked(svchost101, 1),
          {Kind::ServiceHit, "svcmon", "svcmon", "service - Running", 1},
          updater,
          {Kind::ProcessHit, "300", "mysvc.exe", "process - pid 300 - D:\\Apps\\mysvc.exe", 2},
          {Kind::ProcessHit, "400", "helper.exe",
           "process - pid 400 - C:\\Program Files\\Svc Suite\\helper.exe", 3}}},
        // Byte order of the stored title, not of the lowered one: 'U' < 'a'.
        {"pdate",
         {updater,
          {Kind::ProcessHit, "700", "auto-updater.exe", "process - pid 700 - C:\\Tools\\auto-updater.exe", 2}}},
        // An exact path match ranks 1, below an exact name match.
        {"C:\\WINDOWS\\EXPLORER.EXE",
         {{Kind::ProcessHit, "600", "explorer.exe", "process - pid 600 - C:\\Windows\\explorer.exe", 1}}},
        // Nameless processes up to pid 4 are skipped, later ones titled by pid.
        {"ntoskrnl", {}},
        {"ghost", {{Kind::ProcessHit, "7", "(pid 7)", "process - pid 7 - C:\\Tools\\ghost.exe", 3}}},
        // Display-name matches keep their rank, exact included.
        {"windows search", {{Kind::ServiceHit, "WSearch", "WSearch", "service - Running", 0}}},
        {"print", {{Kind::ServiceHit, "Spooler", "Spooler", "service - Running", 1}}},
        {"event", {{Kind::ServiceHit, "EventLog", "EventLog", "service - Stopped", 1}}},
        {"NOTES", {{Kind::StartupHit, "StartupFolder:User\\notes.lnk", "notes.lnk",
                    "startup item - StartupFolder:User", 1}}},
        // A disk ranks 2 even on an exact match; a shorter title that is a
        // prefix of a longer one comes first.
        {"0",
         {{Kind::DiskHit, "0", "Disk 0", "physical disk", 2},
          {Kind::InterfaceHit, "12", "Ethernet 0", "network interface - down", 2},
          {Kind::InterfaceHit, "14", "Ethernet 0 2", "network interface - up", 2}}},
        {"1",
         {{Kind::DiskHit, "1", "Disk 1", "physical disk", 2},
          {Kind::InterfaceHit, "1", "Loopback Pseudo-Interface 1", "network interface - up", 2}}},
        // Volumes, with path matches of processes one step down.
        {"e:\\", {{Kind::VolumeHit, "E:\\", "E:\\", "volume - exFAT", 0}}},
        {"d:\\",
         {{Kind::VolumeHit, "D:\\", "D:\\", "volume - FAT32", 0},
          {Kind::ProcessHit, "300", "mysvc.exe", "process - pid 300 - D:\\Apps\\mysvc.exe", 2}}},
        {"wi-fi", {{Kind::InterfaceHit, "13", "Wi-Fi", "network interface - up", 0}}},
        // Non-ASCII bytes match only themselves: é and É stay apart.
        {"caf\xC3\xA9.EXE", {{Kind::ProcessHit, "500", "Caf\xC3\xA9.exe", "process - pid 500", 0}}},
        {"caf\xC3\x89", {{Kind::ProcessHit, "501", "CAF\xC3\x89.EXE", "process - pid 501", 1}}},
        // Nothing is trimmed; nothing is longer than every name.
        {"svchost.exe ", {}},
        {"C:\\Windows\\System32\\svchost.exe and then some more text", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ordered(searchMachine(snapshot, c.query, 50)), c.expected) << "query: " << c.query;
    }
}

TEST(MachineSearchTest, LimitKeepsTheBestAfterSorting) {
    SystemSnapshot snapshot;
    // 20 contains-matches listed before 40 prefix matches, names shuffled, so
    // only a sort before the cut keeps the right 50.
    for (std::uint32_t i = 0; i < 20; ++i) {
        snapshot.processes.push_back(process(1000 + i, "my-item-" + std::to_string(100 + (i * 7) % 20), ""));
    }
    for (std::uint32_t i = 0; i < 40; ++i) {
        snapshot.processes.push_back(process(2000 + i, "item-" + std::to_string(100 + (i * 13) % 40), ""));
    }
    const std::vector<SearchHit> hits = searchMachine(snapshot, "ITEM", 50);
    ASSERT_EQ(hits.size(), 50u);
    for (std::size_t i = 0; i < 40; ++i) {
        EXPECT_EQ(hits[i].title, "item-" + std::to_string(100 + i));
        EXPECT_EQ(hits[i].rank, 1);
    }
    for (std::size_t i = 40; i < 50; ++i) {
        EXPECT_EQ(hits[i].title, "my-item-" + std::to_string(100 + i - 40));
        EXPECT_EQ(hits[i].rank, 2);
    }
    EXPECT_EQ(searchMachine(snapshot, "item", 0).size(), 0u);
    EXPECT_EQ(searchMachine(snapshot, "item", 1000).size(), 60u);
    EXPECT_TRUE(searchMachine(SystemSnapshot{}, "item", 50).empty());
}

TEST(MachineSearchTest, MatchRankTable) {
    const struct {
        const char* text;
        const char* query;
        int rank;
    } cases[] = {
        {"abc", "", -1},    {"", "", -1},        {"ab", "abc", -1},   {"xyz", "abc", -1},
        {"abc", "abc", 0},  {"abcd", "abc", 1},  {"xabc", "abc", 2},  {"abcabc", "abc", 1},
        {"aab", "ab", 2},   {"svc ", "svc", 1},  {"svc", "svc ", -1}, {"ABC", "abc", -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(matchRank(c.text, c.query), c.rank) << c.text << " / " << c.query;
    }
}

TEST(MachineSearchTest, LowerAsciiChangesOnlyAToZ) {
    std::string everyByte;
    for (int b = 1; b < 256; ++b) everyByte.push_back(static_cast<char>(b));
    everyByte.push_back('\0');
    const std::string lowered = lowerAscii(everyByte);
    ASSERT_EQ(lowered.size(), everyByte.size());
    for (std::size_t i = 0; i < everyByte.size(); ++i) {
        const auto byte = static_cast<unsigned char>(everyByte[i]);
        // The program runs in the "C" locale, where tolower moves only A to Z.
        EXPECT_EQ(static_cast<unsigned char>(lowered[i]), std::tolower(byte)) << int(byte);
    }
    EXPECT_EQ(lowerAscii("C:\\Program Files\\\xC3\x89T\xC3\x89.EXE"), "c:\\program files\\\xC3\x89t\xC3\x89.exe");
}

TEST(MachineSearchTest, ASuspendedProcessSaysSoInItsHit) {
    SystemSnapshot snapshot = fixtureSnapshot();
    for (ProcessInfo& process : snapshot.processes) {
        if (process.pid == 200) process.suspension = MetricValue<ProcessSuspension>::of(ProcessSuspension::Suspended);
        if (process.pid == 300) process.suspension = MetricValue<ProcessSuspension>::of(ProcessSuspension::PartlySuspended);
    }
    const std::vector<SearchHit> hits = searchMachine(snapshot, "svc.exe", 50);
    std::vector<std::string> subtitles;
    for (const SearchHit& hit : hits) {
        if (hit.kind == Kind::ProcessHit) subtitles.push_back(hit.subtitle);
    }
    EXPECT_EQ(subtitles, (std::vector<std::string>{"process - pid 200 - Suspended - C:\\Tools\\svc.exe",
                                                   "process - pid 300 - Partly suspended - D:\\Apps\\mysvc.exe"}));
}

}  // namespace
}  // namespace vtl
