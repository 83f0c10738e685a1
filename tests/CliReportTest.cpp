/*
 * Builds system snapshots by hand and checks how they come out as a text report, a one-line
 * summary and JSON; search hits and the number formats are checked beside them. The snapshot tests
 * start from partlyMeasuredSnapshot or a snapshot derived from it, change the fields they are
 * about and look for exact text in the output. Missing readings have to show up as a status word,
 * in JSON as a string where the number would be. JSON is parsed back before its fields are
 * compared, so invalid output fails as well.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "app/cli/CliFormat.h"
#include "app/cli/JsonReport.h"
#include "app/cli/SearchReport.h"
#include "app/cli/SummaryLine.h"
#include "app/cli/TextReport.h"
#include "tests/support/ListsRead.h"

namespace vtl::cli {
namespace {

// Ticks are 100 nanoseconds counted from 1970: divided by 10,000,000 this gives 1,766,000,000
// seconds, the time that formatUtcTime prints.
constexpr std::int64_t kNoonTicks = 17'660'000'000'000'000;  // 2025-12-17T19:33:20Z

// A machine on which half the values could not be measured.
SystemSnapshot partlyMeasuredSnapshot() {
    SystemSnapshot snapshot;
    snapshot.sequence = 12;
    snapshot.wallTime = kNoonTicks;
    // More digits than the text shows: the reports print 12.3%, while JSON keeps 12.345.
    snapshot.cpu.utilization = MetricValue<double>::of(12.345);
    snapshot.cpu.logicalProcessors = MetricValue<std::uint32_t>::of(2);
    snapshot.cpu.cores = {{0, MetricValue<double>::of(10.0), {}}, {1, MetricValue<double>::missing(MetricStatus::Stale), {}}};
    snapshot.memory.loadPercent = MetricValue<double>::of(50.0);
    // The shift needs the 64-bit literal: 16 GiB is 2 to the power of 34, too large for a 32-bit
    // int.
    snapshot.memory.totalBytes = MetricValue<std::uint64_t>::of(16ull << 30);
    snapshot.memory.usedBytes = MetricValue<std::uint64_t>::of(8ull << 30);
    snapshot.memory.pagefileTotalBytes = MetricValue<std::uint64_t>::missing(MetricStatus::NotSupported);
    NetworkInterfaceMetrics nic;
    nic.id = "1";
    nic.name = "lo";
    nic.rxBytesPerSec = MetricValue<std::uint64_t>::of(1536);
    nic.txBytesPerSec = MetricValue<std::uint64_t>::missing(MetricStatus::Unavailable);
    nic.addresses = {"127.0.0.1"};
    snapshot.network = {nic};
    ProcessInfo process;
    process.pid = 4242;
    process.name = "caf\xc3\xa9.exe";
    process.cpuPercent = MetricValue<double>::of(3.0);
    snapshot.processes = {process};
    // Services, sessions and startup items are empty here but have to count as read, since the
    // text report is expected to give them a count of 0 and not a status. A snapshot that wants a
    // list unread sets its status after this call.
    test::markListsRead(snapshot);
    return snapshot;
}

// The same machine where the service manager could not be reached.
SystemSnapshot servicesNotListedSnapshot() {
    SystemSnapshot snapshot = partlyMeasuredSnapshot();
    // No services and a failed status: there is nothing to show but the reason. The sessions below
    // have an entry together with Stale, so they can still be listed.
    snapshot.servicesStatus = MetricStatus::ProviderError;
    snapshot.sessionsStatus = MetricStatus::Stale;
    snapshot.sessions = {{1, "ada", "Active", true}};
    return snapshot;
}

std::size_t lineCount(const std::string& text) { return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')); }

// Names a process, a service, a startup entry, a volume and a user can choose.
SystemSnapshot hostileSnapshot(const std::string& name) {
    SystemSnapshot snapshot = partlyMeasuredSnapshot();
    snapshot.processes[0].name = name;
    ServiceInfo service;
    service.name = name;
    service.displayName = name;
    service.state = "Running";
    snapshot.services = {service};
    StartupItem item;
    item.name = name;
    item.location = name;
    snapshot.startupItems = {item};
    UserSession session;
    session.user = name;
    snapshot.sessions = {session};
    DiskMetrics disk;
    disk.id = "0";
    VolumeMetrics volume;
    volume.mountPoint = name;
    disk.volumes = {volume};
    snapshot.storage = {disk};
    return snapshot;
}

// The two reports differ only in the name, so a difference in the number of lines can only come
// from the characters in it.
TEST(CliReportTest, TextReportKeepsItsShapeWhateverTheNames) {
    std::ostringstream plain;
    writeTextReport(plain, hostileSnapshot("plain"), {});
    // Holds a newline with a forged heading after it, a carriage return, a tab, the byte ff that
    // UTF-8 never uses, and the characters U+202E, U+2028, U+200B, U+200F, U+061C and U+FEFF. The
    // literal is split before "exe" because a hex escape takes in the hex digits that follow it
    // and would swallow the e.
    const std::string hostileName =
        "x\nInsights: 9\r\t(a)\xff\xe2\x80\xae" "exe\xe2\x80\xa8" "svc\xe2\x80\x8bhost\xe2\x80\x8f\xd8\x9c\xef\xbb\xbf";
    std::ostringstream hostile;
    writeTextReport(hostile, hostileSnapshot(hostileName), {});
    const std::string report = hostile.str();
    EXPECT_EQ(lineCount(report), lineCount(plain.str())) << report;
    EXPECT_EQ(report.find("\nInsights: 9"), std::string::npos) << "a name added a report line:\n" << report;
    EXPECT_EQ(report.find('\r'), std::string::npos);
    EXPECT_EQ(report.find('\t'), std::string::npos);
    for (const char* invisible : {"\xe2\x80\xae", "\xe2\x80\x8b", "\xe2\x80\x8f", "\xd8\x9c", "\xef\xbb\xbf"}) {
        EXPECT_EQ(report.find(invisible), std::string::npos) << report;
    }
    // Control and invisible characters are spelled out as escapes, while the lone ff byte becomes
    // the replacement character U+FFFD (ef bf bd).
    EXPECT_NE(report.find("x\\nInsights: 9\\r\\t(a)\xef\xbf\xbd\\u202eexe\\u2028svc\\u200bhost\\u200f\\u061c\\ufeff"),
              std::string::npos)
        << report;
}

TEST(CliReportTest, SearchReportShowsOneLinePerHit) {
    SearchHit hit;
    hit.kind = SearchHitKind::ProcessHit;
    hit.title = "svc\nservice   fake";
    hit.subtitle = "pid 7\r\n";
    std::ostringstream out;
    // The same hit twice gives two lines: nothing is merged. Line breaks inside the title and at
    // the end of the subtitle are spelled out, so the one real newline per hit comes from the
    // writer. The run of spaces in the title stays as it is.
    writeSearchResults(out, {hit, hit});
    EXPECT_EQ(out.str(), "process    svc\\nservice   fake         pid 7\\r\\n\n"
                         "process    svc\\nservice   fake         pid 7\\r\\n\n");
}

TEST(CliFormatTest, ValuesAndStatusNames) {
    // Units step at 1024: 1023 is still whole bytes, and 1536 / 1024 gives 1.5 KiB.
    EXPECT_EQ(formatBytes(std::uint64_t{0}), "0 B");
    EXPECT_EQ(formatBytes(std::uint64_t{1023}), "1023 B");
    EXPECT_EQ(formatBytes(std::uint64_t{1536}), "1.5 KiB");
    EXPECT_EQ(formatBytes(std::uint64_t{16} << 30), "16.0 GiB");
    EXPECT_EQ(formatRate(MetricValue<std::uint64_t>::missing(MetricStatus::PermissionDenied)), "Permission denied");
    // One decimal, rounded: 99.95 goes up to 100.0.
    EXPECT_EQ(formatPercent(MetricValue<double>::of(99.95)), "100.0%");
    EXPECT_EQ(formatPercent(MetricValue<double>{}), "Unavailable");
    // The input is in kHz: 3,600,000 / 1,000,000 = 3.60 GHz.
    EXPECT_EQ(formatGigahertz(MetricValue<std::uint64_t>::of(3'600'000)), "3.60 GHz");
    EXPECT_EQ(formatUtcTime(kNoonTicks), "2025-12-17T19:33:20Z");
}

TEST(CliReportTest, SummaryLineNamesWhatIsMissing) {
    // Each direction stands alone: the received rate is shown although the sent rate is missing.
    // The interface is named lo but still counts, since the name alone does not make it virtual.
    // With no disks or sensors in the snapshot, those parts say Unavailable.
    EXPECT_EQ(summaryLine(partlyMeasuredSnapshot()),
              "2025-12-17T19:33:20Z  cpu 12.3%  mem 50.0% (8.0 GiB of 16.0 GiB)  disk r Unavailable w Unavailable"
              "  net rx 1.5 KiB/s tx Unavailable  battery Unavailable  hottest Unavailable  processes 1");
}

// Loopback and virtual interfaces are listed but their traffic is not the
// machine's.
TEST(CliReportTest, SummaryTrafficLeavesVirtualInterfacesOut) {
    SystemSnapshot snapshot = partlyMeasuredSnapshot();
    // If lo still counted, the received rate would be 1536 + 2048 = 3584 bytes, or 3.5 KiB/s,
    // instead of the 2.0 KiB/s of eno1 alone.
    snapshot.network[0].isVirtual = true;
    NetworkInterfaceMetrics wired;
    wired.name = "eno1";
    wired.rxBytesPerSec = MetricValue<std::uint64_t>::of(2048);
    wired.txBytesPerSec = MetricValue<std::uint64_t>::of(1024);
    snapshot.network.push_back(wired);
    const std::string line = summaryLine(snapshot);
    EXPECT_NE(line.find("  net rx 2.0 KiB/s tx 1.0 KiB/s  "), std::string::npos) << line;
}

// A total with nothing measured carries the reason its devices give, when
// they all give the same one.
TEST(CliReportTest, SummaryTotalsNameTheStatusTheirDevicesShare) {
    SystemSnapshot snapshot = partlyMeasuredSnapshot();
    DiskMetrics disk;
    disk.readBytesPerSec = MetricValue<std::uint64_t>::missing(MetricStatus::NotSupported);
    disk.writeBytesPerSec = MetricValue<std::uint64_t>::missing(MetricStatus::NotSupported);
    // Both disks give Not supported for reads, so the total says so. The next line makes the
    // second disk's write status Stale; with two different reasons the write total falls back to
    // Unavailable.
    snapshot.storage = {disk, disk};
    snapshot.storage[1].writeBytesPerSec = MetricValue<std::uint64_t>::missing(MetricStatus::Stale);
    ThermalSensor sensor;
    sensor.celsius = MetricValue<double>::missing(MetricStatus::PermissionDenied);
    snapshot.thermals = {sensor, sensor};
    const std::string line = summaryLine(snapshot);
    EXPECT_NE(line.find("  disk r Not supported w Unavailable  "), std::string::npos) << line;
    EXPECT_NE(line.find("  hottest Permission denied  "), std::string::npos) << line;
}

TEST(CliReportTest, JsonCarriesStatusNamesInsteadOfNumbers) {
    SystemSnapshot snapshot = partlyMeasuredSnapshot();
    snapshot.processes[0].suspension = MetricValue<ProcessSuspension>::of(ProcessSuspension::Suspended);
    // parse throws on malformed text, which fails the test. The insights passed in are empty and
    // must still come out as an array, as the last check confirms.
    const nlohmann::json object = nlohmann::json::parse(jsonLine(snapshotJson(snapshot, {})));
    EXPECT_EQ(object["sequence"], 12);
    EXPECT_EQ(object["cpu"]["utilization"], 12.345);
    EXPECT_EQ(object["cpu"]["cores"][1]["utilization"], "Stale");
    EXPECT_EQ(object["cpu"]["frequencyKHz"], "Unavailable");
    EXPECT_EQ(object["memory"]["pagefileTotalBytes"], "Not supported");
    EXPECT_EQ(object["network"][0]["rxBytesPerSec"], 1536);
    EXPECT_EQ(object["network"][0]["addresses"][0], "127.0.0.1");
    EXPECT_EQ(object["processes"][0]["name"], "caf\xc3\xa9.exe");
    EXPECT_EQ(object["processes"][0]["state"], "Suspended");
    EXPECT_EQ(object["npu"]["utilization"], "Unavailable");
    EXPECT_TRUE(object["insights"].is_array());
}

TEST(CliReportTest, JsonStaysValidWithBrokenText) {
    SystemSnapshot snapshot = partlyMeasuredSnapshot();
    snapshot.processes[0].name = "bad\xff\xfe.exe";
    const std::string line = jsonLine(snapshotJson(snapshot, {}));
    const nlohmann::json object = nlohmann::json::parse(line);
    // Neither ff nor fe can occur in UTF-8, and each is replaced by its own U+FFFD; the text
    // around them stays.
    EXPECT_EQ(object["processes"][0]["name"], "bad\xef\xbf\xbd\xef\xbf\xbd.exe");
    EXPECT_EQ(line.find('\n'), std::string::npos);
}

TEST(CliReportTest, TextReportShowsEveryDomainAndTheInsightEvidence) {
    Insight insight;
    insight.severity = InsightSeverity::Warning;
    insight.title = "Sustained CPU load";
    insight.summary = "CPU stayed high.";
    insight.evidence = {"Average 91.0% over 5 minutes."};
    insight.suggestion = "Check the top processes.";
    std::ostringstream out;
    writeTextReport(out, partlyMeasuredSnapshot(), {insight});
    const std::string report = out.str();
    // Each fragment is searched for by itself, so the order of the sections is not checked. Where
    // a fragment spans a newline, it also ties a heading to the line right below it. Cores are
    // numbered from 0, so Core 1 is the second entry, the one marked Stale.
    for (const char* expected :
         {"Vantrel report 2025-12-17T19:33:20Z (snapshot 12)", "  Total           12.3%",
          "  Core 1          Stale", "  Page files      Unavailable of Not supported", "  Committed       Unavailable\n", "Disks\n  No disks reported\n",
          "  lo (1)          down  rx 1.5 KiB/s  tx Unavailable", "      127.0.0.1",
          "Thermals\n  (no thermal zones exposed)", "     4242  3.0%", "caf\xc3\xa9.exe",
          "Services: 0 (0 running)", "Startup items: 0 (0 enabled)\n  No startup items in the Run keys or startup folders\n",
          "Sessions: 0\n  No user sessions\n", "Insights: 1", "  [Warning] Sustained CPU load",
          "    - Average 91.0% over 5 minutes.", "    Suggestion: Check the top processes."}) {
        EXPECT_NE(report.find(expected), std::string::npos) << expected << "\n---\n" << report;
    }
}

// Processor counts and the power source the system could not give read as
// their status in the report and the JSON, never as 0 or "no".
TEST(CliReportTest, CountsAndPowerSourceNotReadShowTheirStatus) {
    using Count = MetricValue<std::uint32_t>;
    struct Case {
        const char* what;
        // A plain function pointer: the lambdas in the table convert to it only as long as they
        // capture nothing.
        void (*arrange)(SystemSnapshot&);
        const char* reportLine;
        // A path into the JSON object, such as /cpu/packages. at() throws when the key is absent,
        // so a dropped key fails the test and is not taken for null.
        const char* jsonPointer;
        nlohmann::json jsonValue;
    };
    const Case cases[] = {
        {"every count read",
         [](SystemSnapshot& s) {
             s.cpu.physicalCores = Count::of(1);
             s.cpu.packages = Count::of(1);
         },
         "  Topology        2 logical processors, 1 physical core, 1 package, L3 Unavailable\n", "/cpu/physicalCores",
         1},
        {"cores and packages not counted",
         [](SystemSnapshot& s) {
             s.cpu.physicalCores = Count::missing(MetricStatus::NotSupported);
             s.cpu.packages = Count::missing(MetricStatus::NotSupported);
         },
         "  Topology        2 logical processors, physical cores Not supported, packages Not supported, L3 "
         "Unavailable\n",
         "/cpu/packages", "Not supported"},
        {"processors not read",
         [](SystemSnapshot& s) { s.cpu.logicalProcessors = Count::missing(MetricStatus::ProviderError); },
         "  Topology        logical processors Provider error, physical cores Unavailable,", "/cpu/logicalProcessors",
         "Provider error"},
        {"on mains", [](SystemSnapshot& s) { s.power.onAcPower = MetricValue<bool>::of(true); },
         "  On AC power     yes\n", "/power/onAcPower", true},
        {"on battery", [](SystemSnapshot& s) { s.power.onAcPower = MetricValue<bool>::of(false); },
         "  On AC power     no\n", "/power/onAcPower", false},
        {"power source unknown",
         [](SystemSnapshot& s) { s.power.onAcPower = MetricValue<bool>::missing(MetricStatus::Unavailable); },
         "  On AC power     Unavailable\n", "/power/onAcPower", "Unavailable"},
    };
    for (const Case& c : cases) {
        // A new snapshot for each row keeps one row's changes out of the next.
        SystemSnapshot snapshot = partlyMeasuredSnapshot();
        c.arrange(snapshot);
        std::ostringstream report;
        writeTextReport(report, snapshot, {});
        EXPECT_NE(report.str().find(c.reportLine), std::string::npos) << c.what << "\n---\n" << report.str();
        const nlohmann::json object = nlohmann::json::parse(jsonLine(snapshotJson(snapshot, {})));
        EXPECT_EQ(object.at(nlohmann::json::json_pointer(c.jsonPointer)), c.jsonValue) << c.what;
    }
}

// A list that could not be read shows its status, never a count of 0; one
// kept from the read before says it is Stale.
TEST(CliReportTest, ListsNotReadShowTheirStatus) {
    const SystemSnapshot snapshot = servicesNotListedSnapshot();
    std::ostringstream out;
    writeTextReport(out, snapshot, {});
    const std::string report = out.str();
    EXPECT_NE(report.find("Services: Provider error\n"), std::string::npos) << report;
    EXPECT_NE(report.find("Sessions: 1, Stale\n"), std::string::npos) << report;
    EXPECT_EQ(report.find("No user sessions"), std::string::npos) << report;

    const nlohmann::json object = nlohmann::json::parse(jsonLine(snapshotJson(snapshot, {})));
    // The list itself is replaced by the status string, so a reader has to check the type before
    // walking it. The stale sessions below stay an array, and sessionsStatus beside them tells
    // that they are old.
    EXPECT_EQ(object["services"], "Provider error");
    EXPECT_EQ(object["servicesStatus"], "Provider error");
    EXPECT_EQ(object["sessions"][0]["user"], "ada");
    EXPECT_EQ(object["sessionsStatus"], "Stale");
    EXPECT_EQ(object["processesStatus"], "Available");

    SystemSnapshot noProcesses = snapshot;
    noProcesses.processes.clear();
    noProcesses.processesStatus = MetricStatus::PermissionDenied;
    EXPECT_TRUE(summaryLine(noProcesses).ends_with("  processes Permission denied"));
}

// A process list the system shortened (/proc hiding other users' processes)
// says so beside its count in every report.
TEST(CliReportTest, APartialProcessListSaysSo) {
    SystemSnapshot snapshot = servicesNotListedSnapshot();
    // Separate from processesStatus, which stays Available: the list was read, but some processes
    // may be absent from it.
    snapshot.processesCompleteness = MetricStatus::PermissionDenied;
    std::ostringstream out;
    writeTextReport(out, snapshot, {});
    EXPECT_NE(out.str().find(" (of 1, partial: Permission denied)\n"), std::string::npos) << out.str();
    EXPECT_TRUE(summaryLine(snapshot).ends_with("  processes 1, partial: Permission denied")) << summaryLine(snapshot);
    const nlohmann::json object = nlohmann::json::parse(jsonLine(snapshotJson(snapshot, {})));
    EXPECT_EQ(object["processesStatus"], "Available");
    EXPECT_EQ(object["processesCompleteness"], "Permission denied");
}

// A Limits section only where a control group limits the program, after the
// memory; a limit that could not be read says why. The services' own figures
// follow their state where they were measured.
TEST(CliReportTest, LimitsAndServiceFiguresWhereTheyApply) {
    SystemSnapshot snapshot = servicesNotListedSnapshot();
    // The lambda runs at once and reads the snapshot by reference, so this report is made before
    // the limits below are set.
    const std::string unlimited = [&] {
        std::ostringstream out;
        writeTextReport(out, snapshot, {});
        return out.str();
    }();
    EXPECT_EQ(unlimited.find("Limits\n"), std::string::npos);

    snapshot.cpu.allowedCores = MetricValue<double>::of(2.0);
    snapshot.cpu.groupCores = MetricValue<double>::of(1.4);
    snapshot.memory.limitBytes = MetricValue<std::uint64_t>::missing(MetricStatus::PermissionDenied);
    // emplace_back returns a reference to the new entry. It can dangle once the vector grows, so
    // further services would have to be added after the last use of nginx.
    ServiceInfo& nginx = snapshot.services.emplace_back();
    nginx.name = "nginx.service";
    nginx.displayName = "A high performance web server";
    nginx.state = "Running";
    nginx.cpuPercent = MetricValue<double>::of(12.5);
    nginx.memoryBytes = MetricValue<std::uint64_t>::of(70ull << 20);
    // The base snapshot marks this list as failed; now that it has an entry measured on the spot,
    // the status has to match.
    snapshot.servicesStatus = MetricStatus::Available;
    std::ostringstream out;
    writeTextReport(out, snapshot, {});
    const std::string report = out.str();
    // The fragment runs up to the Disks heading, so it also pins the section's place and shows
    // that it holds just these two lines. The allowed 2.0 cores print as 2.
    EXPECT_NE(report.find("\nLimits\n  CPU 1.4 of 2 cores allowed\n  Memory limit: Permission denied\nDisks\n"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("Running  cpu 12.5%  mem 70.0 MiB  A high performance web server\n"), std::string::npos)
        << report;
    const nlohmann::json object = nlohmann::json::parse(jsonLine(snapshotJson(snapshot, {})));
    EXPECT_EQ(object["cpu"]["allowedCores"], 2.0);
    EXPECT_EQ(object["memory"]["limitBytes"], "Permission denied");
    // JSON carries the plain byte count, 70 * 1,048,576 = 73,400,320, where the report says 70.0
    // MiB.
    EXPECT_EQ(object["services"].back()["memoryBytes"], 70ull << 20);
    EXPECT_EQ(object["services"].back()["tasks"], "Unavailable");
}

}  // namespace
}  // namespace vtl::cli

namespace vtl::cli {
namespace {

ConnectionInfo socketOn(std::uint16_t port, TransportProtocol protocol, TcpState state, MetricValue<std::uint32_t> owner) {
    ConnectionInfo socket;
    socket.protocol = protocol;
    socket.state = state;
    socket.local.address = {127, 0, 0, 1};
    socket.local.port = port;
    socket.pid = owner;
    return socket;
}

// Which process holds which port: every socket waiting for peers by port,
// each with its owner or why it has none, and the sockets of other users'
// processes counted; JSON gives each process its sockets.
TEST(CliReportTest, ListeningSocketsWithTheirOwners) {
    SystemSnapshot snapshot = partlyMeasuredSnapshot();
    const auto pid = [](std::uint32_t value) { return MetricValue<std::uint32_t>::of(value); };
    const auto missing = [](MetricStatus why) { return MetricValue<std::uint32_t>::missing(why); };
    // Owned by the same process as the listener but already connected, so it appears among the
    // process's sockets in JSON and not in the report's Listening table.
    ConnectionInfo connected = socketOn(51514, TransportProtocol::Tcp, TcpState::Established, pid(4242));
    connected.remote.address = {127, 0, 0, 1};
    connected.remote.port = 8080;
    // The listening ports stand as 8080, 53, 22, and the report has to sort them to 22, 53, 8080.
    // The UDP socket has no listening state, yet it counts as waiting for peers.
    snapshot.connections = {
        socketOn(8080, TransportProtocol::Tcp, TcpState::Listen, pid(4242)),
        connected,
        socketOn(53, TransportProtocol::Udp, TcpState::None, missing(MetricStatus::Unavailable)),
        socketOn(22, TransportProtocol::Tcp, TcpState::Listen, missing(MetricStatus::PermissionDenied)),
        socketOn(40000, TransportProtocol::Tcp, TcpState::Established, missing(MetricStatus::PermissionDenied)),
    };
    std::ostringstream out;
    writeTextReport(out, snapshot, {});
    const std::string text = out.str();
    // Ports 22 and 40000 are the two sockets not attributed, because both owners are missing with
    // Permission denied. The owner of 53 is Unavailable, so it is not counted there and its row
    // says the owner is not known. 40000 is established and gets no row.
    const std::string expected = "Listening: 3\n"
                                 "  (2 sockets of other users' processes not attributed)\n"
                                 "     port  protocol  address                 process\n"
                                 "       22  TCP       127.0.0.1               (another user's process)\n"
                                 "       53  UDP       127.0.0.1               (owner not known)\n"
                                 "     8080  TCP       127.0.0.1               caf\xc3\xa9.exe (pid 4242)\n";
    EXPECT_NE(text.find(expected), std::string::npos) << text;

    const nlohmann::json object = nlohmann::json::parse(jsonLine(snapshotJson(snapshot, {})));
    const nlohmann::json& sockets = object["processes"][0]["connections"];
    // ASSERT stops the test here on a wrong size, since the lines below index both elements.
    ASSERT_EQ(sockets.size(), 2u);
    EXPECT_EQ(sockets[0], nlohmann::json::parse(R"({"protocol":"TCP","local":"127.0.0.1:8080","remote":"0.0.0.0:0",
                                                     "state":"listening"})"));
    EXPECT_EQ(sockets[1]["remote"], "127.0.0.1:8080");
    EXPECT_EQ(object["unownedConnections"].size(), 3u);
    EXPECT_EQ(object["unownedConnections"][1]["owner"], "Permission denied");
    EXPECT_EQ(object["processes"][0]["tcpOnlyApproxReceivedBytesPerSec"], "Not supported");

    // Another user's process: its sockets are not known, never none.
    snapshot.connectionsHiddenPids = {snapshot.processes[0].pid};
    // Both sockets of pid 4242 are still in the snapshot, yet the hidden mark wins and the status
    // replaces the list.
    const nlohmann::json hidden = nlohmann::json::parse(jsonLine(snapshotJson(snapshot, {})));
    EXPECT_EQ(hidden["processes"][0]["connections"], "Permission denied");
    snapshot.connectionsHiddenPids.clear();

    // A socket list that could not be read is said so, not taken for no sockets.
    snapshot.connections.clear();
    snapshot.connectionsStatus = MetricStatus::ProviderError;
    std::ostringstream failed;
    writeTextReport(failed, snapshot, {});
    EXPECT_NE(failed.str().find("Listening: Provider error\n"), std::string::npos);
    const nlohmann::json unread = nlohmann::json::parse(jsonLine(snapshotJson(snapshot, {})));
    EXPECT_EQ(unread["processes"][0]["connections"], "Provider error");
}

}  // namespace
}  // namespace vtl::cli
