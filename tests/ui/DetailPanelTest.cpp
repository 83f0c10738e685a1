/*
 * Drives the detail panel of a process, service or startup item through a whole UI, and checks
 * what is drawn, what is asked and which provider calls follow. A test puts fakes into the
 * provider registry, shows a snapshot, opens a panel and clicks at the places the latest frame
 * recorded. An action on the machine goes from button to question to Confirm to a worker, and its
 * result returns when finished work is delivered. A frame must therefore be painted between
 * opening and clicking, and again before Confirm, so that the buttons are in place.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "core/ProviderRegistry.h"
#include "tests/support/FakeProviders.h"
#include "tests/support/UiFixture.h"
#include "ui/pages/TextColumns.h"
#include "ui/frame/KeyCodes.h"
#include "ui/text/TextUtf16.h"

namespace vtl {
namespace {

using testing::UiFixture;
using Kind = DrawCall::Kind;

// The default window (1180 x 760) centres the panel at 280..900 x 150..610
// and the dialog at 370..810 x 305..455.
constexpr RectF panelRect{280, 150, 900, 610};
// Text begins 16 in from the panel's left edge: 280 + 16 = 296. panelLines compares with this
// value exactly to pick out the panel's lines.
constexpr float textLeft = 296;
// The bottom buttons are 28 tall, so they end at 590, 20 above the panel's bottom edge at 610.
constexpr float buttonTop = 562;
// The rows of buttons above the bottom one: suspending, then priority.
constexpr float suspendRowTop = buttonTop - 36;
// A row of 28 and a gap of 8 make a step of 36, which puts the suspend row at 526 and the priority
// row at 490.
constexpr float priorityRowTop = buttonTop - 72;

// The registry lends the fakes for one test and gets its providers back.
class RegistryFakes {
public:
    // Saves the providers before replacing them, so that the destructor can hand back the same
    // three. The registry is one instance for the whole test program: a fake left in it would be
    // reached by later tests after its own test had ended.
    RegistryFakes() {
        ProviderRegistry& registry = ProviderRegistry::instance();
        saved_ = {registry.processes, registry.services, registry.startup};
        // A shared_ptr built from an empty one and an address points at the fake without owning
        // it, so letting it go deletes nothing. The fakes are plain members of this object and
        // must outlive the use of these pointers.
        registry.setProcesses(std::shared_ptr<IProcessProvider>(std::shared_ptr<void>(), &fakes.processes));
        registry.setServices(std::shared_ptr<IServiceProvider>(std::shared_ptr<void>(), &fakes.services));
        registry.setStartup(std::shared_ptr<IStartupProvider>(std::shared_ptr<void>(), &fakes.startup));
    }
    ~RegistryFakes() {
        ProviderRegistry& registry = ProviderRegistry::instance();
        registry.setProcesses(std::move(saved_.processes));
        registry.setServices(std::move(saved_.services));
        registry.setStartup(std::move(saved_.startup));
    }
    RegistryFakes(const RegistryFakes&) = delete;
    RegistryFakes& operator=(const RegistryFakes&) = delete;

    // The calls that act on the machine, leaving out the per-frame queries.
    std::vector<std::string> actions() const {
        // Filters by text and keeps the order of the calls: "services.queryActions Spooler" is
        // dropped, while "services.control Spooler stop" stays. The tests compare the result as a
        // whole, so an extra or repeated action fails them.
        std::vector<std::string> acting;
        std::copy_if(fakes.calls.begin(), fakes.calls.end(), std::back_inserter(acting),
                     [](const std::string& call) {
                         return call.find("queryActions") == std::string::npos &&
                                call.find("readControls") == std::string::npos;
                     });
        return acting;
    }

    test::FakeProviderSet fakes;

private:
    struct {
        std::shared_ptr<IProcessProvider> processes;
        std::shared_ptr<IServiceProvider> services;
        std::shared_ptr<IStartupProvider> startup;
    } saved_;
};

// Creation times: the processes of a test start at `firstStart` unless a
// case hands their pid on to a process started later.
constexpr std::int64_t firstStart = 133'000'000'000'000'000;
// Added to the same pid, this later time makes a different process: the UI and the fakes tell
// processes apart by pid and creation time together.
constexpr std::int64_t laterStart = firstStart + 90'000'000;

// With the defaults the process has parent 0, no path and no measured figures, so its panel shows
// eight lines and lacks the button that opens the file location. Tests that index into the buttons
// depend on that.
ProcessInfo process(std::uint32_t pid, const char* name, std::uint32_t parent = 0, const char* path = "",
                    std::int64_t created = firstStart) {
    ProcessInfo info;
    info.pid = pid;
    info.parentPid = parent;
    info.name = name;
    info.imagePath = path;
    info.creationTime = created;
    info.suspension = MetricValue<ProcessSuspension>::of(ProcessSuspension::Running);
    return info;
}

// The pid is marked NotSupported, which the panel words as "not running / shared". A case that
// needs an owning process sets the pid afterwards.
ServiceInfo service(const char* name, const char* state) {
    ServiceInfo info;
    info.name = name;
    info.displayName = std::string(name) + " display";
    info.state = state;
    info.pid = MetricValue<std::uint32_t>::missing(MetricStatus::NotSupported);
    return info;
}

struct DetailPanel : ::testing::Test {
    // Each call makes a new snapshot object but gives it the same sequence number, so to the UI it
    // is the same publication again. A test that needs a newer one builds it by hand with sequence
    // 2. The result refers to the renderer's frame and is not a copy.
    const DrawList& show(const SystemSnapshot& content) {
        auto snapshot = std::make_shared<SystemSnapshot>(content);
        snapshot->sequence = 1;
        f.snapshot = snapshot;
        return f.paint();
    }

    // The panel's lines from the title down, as drawn.
    static std::vector<std::string> panelLines(const DrawList& frame) {
        std::vector<std::string> lines;
        for (const DrawCall* text : frame.ofKind(Kind::Text)) {
            // Keeps text that starts exactly at the panel's margin and above 490. A process panel
            // draws its result message at that margin too, with its top at 464, so it would count
            // as a line; the tests read lines before any action has left a message.
            if (text->rect.left == textLeft && text->rect.top < priorityRowTop) lines.push_back(text->utf8());
        }
        return lines;
    }

    // A snapshot of just this process, shown, and then its panel opened on it
    // as a click on its row would.
    SystemSnapshot showProcessPanel(const ProcessInfo& shown) {
        // The first show gives the UI a snapshot in which to find the process, and the second lays
        // out the panel's buttons. Without the second, clickButton would have no buttons of this
        // panel to find.
        SystemSnapshot content;
        content.processes = {shown};
        show(content);
        f.ui.OpenProcessDetail(shown.pid);
        show(content);
        return content;
    }

    // One process (4242), the Spooler service and one Run entry.
    static SystemSnapshot oneOfEach(const char* spoolerState, const StartupItem& entry) {
        SystemSnapshot content;
        content.processes = {process(4242, "tool.exe")};
        content.services = {service("Spooler", spoolerState)};
        content.startupItems = {entry};
        return content;
    }

    // Opens the panel of the first item of that kind.
    void openFirst(DetailKind kind, const SystemSnapshot& content) {
        // The list of that kind must not be empty, because front() of an empty vector is
        // undefined. Processes are opened by pid, services by name and startup items by id.
        if (kind == DetailKind::Process) f.ui.OpenProcessDetail(content.processes.front().pid);
        if (kind == DetailKind::Service) f.ui.OpenServiceDetail(content.services.front().name);
        if (kind == DetailKind::StartupItem) f.ui.OpenStartupDetail(content.startupItems.front().id);
    }

    std::vector<DetailButton> buttons() const {
        const UiState& state = f.ui.state;
        // The state keeps a fixed store of buttons, of which the first detailButtonCount belong to
        // the latest frame. They are copied out, so a click that changes the state cannot disturb
        // a loop over them.
        return {state.detail.detailButtons.begin(), state.detail.detailButtons.begin() + state.detail.detailButtonCount};
    }

    // Searches by exact label and clicks the first match, at the place the last painted frame gave
    // it. If the panel has changed since, the click still goes to the old place, which one test of
    // the processor chooser uses on purpose. A label that is not found fails the test but does not
    // stop it.
    void clickButton(const char16_t* label) {
        for (const DetailButton& button : buttons()) {
            if (button.label == label) {
                return f.ui.Click(static_cast<int>(button.rect.left + 5), static_cast<int>(button.rect.top + 5));
            }
        }
        ADD_FAILURE() << "no such button";
    }

    // Answers the dialog and waits for the action worker to answer in turn.
    void clickConfirm() {
        // Does nothing harmful when no question is pending: the click finds no dialog, and
        // finishActions returns at once because no worker is busy. Tests use that to show that an
        // action is not run twice.
        pressConfirm();
        finishActions();
    }
    // Clicks 5 in from the button's left edge at height 420, which lies within the 405 to 437 of
    // the default dialog. The button's place is known only after a frame has been painted with the
    // question in it.
    void pressConfirm() { f.ui.Click(static_cast<int>(f.ui.state.confirmation.confirmButton.left + 5), 420); }
    void finishActions() {
        // The worker ends in its own time, so this polls every millisecond and gives up after five
        // seconds, so that a stuck action fails the test and does not hang it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (f.ui.actions.busy() && std::chrono::steady_clock::now() < deadline) {
            // Results are handed over here, on the test's own thread, so the state can be read
            // without a lock afterwards.
            f.ui.actions.deliverFinished();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // A failed ASSERT leaves only this helper; the calling test goes on to its next line.
        ASSERT_FALSE(f.ui.actions.busy());
    }
    void clickCancel() { f.ui.Click(static_cast<int>(f.ui.state.confirmation.cancelButton.left + 5), 420); }

    // Confirms Stop on the Spooler panel of `content`, with a stop that lasts
    // until the test calls finishStop (or the test ends).
    void confirmSlowStop(const SystemSnapshot& content) {
        // The three flags are start, stop and restart in that order, so this offers Stop and
        // Restart. The answers are set before the panel opens, because opening it is what asks for
        // them.
        registry.fakes.services.actions = {false, true, true};
        registry.fakes.services.controlResult = {true, false, "Service stopped"};
        // The fake waits on this future inside the control call, which holds the worker there
        // while the test paints frames. share() makes the future copyable, so the lambda that
        // holds it can be copied too. A promise gives out its future once, so a test can call this
        // helper only once.
        registry.fakes.services.duringControl = [stopDone = stopReleased.get_future().share()] { stopDone.wait(); };
        // Set before the steps that may fail, so that the destructor knows it has to let the
        // worker go.
        stopHeld = true;
        openFirst(DetailKind::Service, content);
        show(content);
        // The frames around this click are needed: the one before places the Stop button and the
        // one after places Confirm.
        clickButton(u"Stop");
        show(content);
        pressConfirm();
    }
    void finishStop() {
        // Cleared first, because setting a promise a second time throws, and the destructor would
        // do that if the flag were still set.
        stopHeld = false;
        stopReleased.set_value();
        finishActions();
    }
    // A failed test must not leave the worker waiting for ever.
    ~DetailPanel() override {
        // Runs before the members are destroyed, so the worker is released while the UI and the
        // fakes it uses still exist.
        if (stopHeld) stopReleased.set_value();
    }

    RegistryFakes registry;
    std::promise<void> stopReleased;
    bool stopHeld = false;
    // Declared after the registry and the promise and so destroyed before them: the UI goes first,
    // while the fakes that it may still call are alive.
    UiFixture f;
};

// Covers a panel with every figure but the write rate: 1048576 bytes read as 1.0 MiB and 2048
// bytes as 2.0 KiB/s, while the write rate left unset shows as "--". The parent's name comes from
// the process with pid 4 in the same snapshot.
TEST_F(DetailPanel, ProcessLines) {
    SystemSnapshot content;
    ProcessInfo full = process(4242, "tool.exe", 4, "C:\\Tools\\tool.exe");
    full.user = "DESK\\alice";
    full.sessionId = MetricValue<std::uint32_t>::of(1);
    full.cpuPercent = MetricValue<double>::of(12.345678);
    full.workingSetBytes = MetricValue<std::uint64_t>::of(1048576);
    full.threadCount = MetricValue<std::uint32_t>::of(9);
    full.ioReadBytes = MetricValue<std::uint64_t>::of(2048);
    content.processes = {process(4, "System"), full};
    ServiceInfo owner = service("ToolSvc", "Running");
    // The owning service is found by this match of its pid with the process. The other service has
    // no pid and must not be named.
    owner.pid = MetricValue<std::uint32_t>::of(4242);
    content.services = {service("Other", "Stopped"), owner};
    // The panel may be opened before a snapshot has been shown; the first frame then finds the
    // process by its pid.
    f.ui.OpenProcessDetail(4242);
    const DrawList& frame = show(content);

    const std::vector<std::string> expected = {
        "PROCESS: tool.exe   (pid 4242)",
        "Path: C:\\Tools\\tool.exe",
        "Parent: 4 System (4)",
        "User: DESK\\alice   Session: 1",
        "CPU: 12.34 %",
        "Memory: 1.0 MiB",
        "Threads: 9",
        "Disk: 2.0 KiB/s read, -- written",
        "Owning service: ToolSvc  (click-through on the Services page)",
        "State: Running",
        "Priority: Unavailable",
        "Processors: Unavailable",
        "Network: Unavailable",
    };
    EXPECT_EQ(panelLines(frame), expected);
    const DrawCall* title = frame.findText("PROCESS:");
    EXPECT_EQ(title->rect, (RectF{296, 164, 840, 188}));
    EXPECT_EQ(title->style, TextStyle::Heading);
    EXPECT_EQ(title->slot, PaletteSlot::Accent);
    EXPECT_EQ(frame.findText("Path:")->rect, (RectF{296, 196, 884, 216}));
    // The last line ends above the priority row.
    EXPECT_LE(frame.findText("Processors:")->rect.bottom, priorityRowTop);
    EXPECT_EQ(frame.findText("Owning service")->slot, PaletteSlot::TextDim);
    EXPECT_EQ(f.ui.state.detail.detailPanel, panelRect);
    EXPECT_EQ(f.ui.state.detail.detailClose, (RectF{854, 158, 888, 180}));
    // Eleven buttons: three at the bottom, two in the suspend row and six priority classes, stored
    // in that order. A process without a path has ten, and those after the second move up by one.
    ASSERT_EQ(buttons().size(), 11u);
    EXPECT_EQ(buttons()[0].label, u"Terminate process");
    EXPECT_EQ(buttons()[0].rect, (RectF{296, 562, 446, 590}));
    EXPECT_EQ(buttons()[1].label, u"End process tree");
    EXPECT_EQ(buttons()[1].rect, (RectF{458, 562, 608, 590}));
    EXPECT_EQ(buttons()[2].label, u"Open file location");
    EXPECT_EQ(buttons()[2].rect, (RectF{620, 562, 788, 590}));
    EXPECT_EQ(buttons()[3].label, u"Suspend");
    EXPECT_EQ(buttons()[3].rect, (RectF{296, 526, 396, 554}));
    EXPECT_EQ(buttons()[4].label, u"Processors...");
    EXPECT_EQ(buttons()[4].rect, (RectF{408, 526, 538, 554}));
    const std::u16string classes[] = {u"Low", u"Below normal", u"Normal", u"Above normal", u"High", u"Realtime"};
    float left = textLeft;
    const std::vector<DetailButton> drawn = buttons();
    // The five buttons before the priority row are skipped with 5 + i. Each class must begin 8
    // after the end of the one before, so left is carried from button to button.
    for (std::size_t i = 0; i < 6; ++i) {
        const DetailButton& priority = drawn[5 + i];
        EXPECT_EQ(priority.label, classes[i]);
        EXPECT_EQ(priority.rect.left, left);
        EXPECT_EQ(priority.rect.top, priorityRowTop);
        // Each label fits its button, and the row fits the panel.
        EXPECT_LE(static_cast<float>(priority.label.size()) * 13.0f * 0.6f + 16, priority.rect.width());
        left = priority.rect.right + 8;
    }
    // The row may reach 884, which is 588 from the margin. Its six labels have 45 characters; at
    // 7.8 each that is 351, and 16 of padding per button and five gaps of 8 bring the least width
    // to 487.
    EXPECT_LE(drawn[10].rect.right, panelRect.right - 16);
    EXPECT_EQ(frame.findText("Open file location")->slot, PaletteSlot::Accent);
}

// Two ways to have no parent: pid 77 names parent 0, and pid 78 names 999, which is not in the
// snapshot. Both are worded as not running, with the number kept.
TEST_F(DetailPanel, ProcessWithoutPathUserOrParent) {
    SystemSnapshot content;
    content.processes = {process(77, "orphan.exe", 0), process(78, "lost.exe", 999)};
    for (std::uint32_t pid : {77u, 78u}) {
        f.ui.OpenProcessDetail(pid);
        const DrawList& frame = show(content);
        std::vector<std::string> lines = panelLines(frame);
        // Title, path, parent, user, state, priority, processors and network. The lines for
        // processor use, memory, threads and disk are left out when nothing was measured, while
        // path and user say that they are unavailable.
        ASSERT_EQ(lines.size(), 8u);
        EXPECT_EQ(lines[1], "Path: (unavailable)");
        EXPECT_EQ(lines[2], pid == 77 ? "Parent: 0 (not running)" : "Parent: 999 (not running)");
        EXPECT_EQ(lines[3], "User: (unavailable)   Session: Unavailable");
        ASSERT_EQ(buttons().size(), 10u);
        EXPECT_EQ(buttons()[0].label, u"Terminate process");
        EXPECT_EQ(buttons()[1].label, u"End process tree");
    }
}

// Builds a socket on addresses from the ranges reserved for documentation. Without a remote port
// the remote address stays at its default as well, as for a listener or a UDP socket that has no
// peer.
ConnectionInfo socketOf(std::uint32_t pid, TransportProtocol protocol, TcpState state, std::uint16_t localPort,
                        std::uint16_t remotePort = 0) {
    ConnectionInfo socket;
    socket.protocol = protocol;
    socket.state = state;
    socket.local.address = {192, 0, 2, 10};
    socket.local.port = localPort;
    if (remotePort != 0) socket.remote.address = {203, 0, 113, 5};
    socket.remote.port = remotePort;
    socket.pid = MetricValue<std::uint32_t>::of(pid);
    return socket;
}

// The sockets are given out of order and mixed with one of process 7. The section must drop that
// one, put the waiting sockets before the connected ones and sort each group by local port: 5353
// and 8080, then 51514 and 51515.
TEST_F(DetailPanel, NetworkSectionListsTheProcessSocketsListeningFirst) {
    SystemSnapshot content;
    content.processes = {process(4242, "server.exe"), process(7, "other.exe")};
    content.connectionsStatus = MetricStatus::Available;
    content.connections = {
        socketOf(4242, TransportProtocol::Tcp, TcpState::Established, 51514, 443),
        socketOf(7, TransportProtocol::Tcp, TcpState::Listen, 22),
        socketOf(4242, TransportProtocol::Udp, TcpState::None, 5353),
        socketOf(4242, TransportProtocol::Tcp, TcpState::Listen, 8080),
        socketOf(4242, TransportProtocol::Tcp, TcpState::Established, 51515, 443),
    };
    // The entry holds a pid, then bytes in and bytes out: 2048 reads as 2.0 KiB/s in and 1024 as
    // 1.0 KiB/s out.
    content.tcpTraffic = {MetricStatus::Available, {{4242, 2048, 1024}}};
    f.ui.OpenProcessDetail(4242);
    const std::vector<std::string> lines = panelLines(show(content));
    // After the title, path, parent, user, state, priority and processors.
    const std::vector<std::string> network(lines.begin() + 7, lines.end());
    const std::vector<std::string> expected = {
        "Network: 3 TCP (2 established, 1 listening), 1 UDP",
        "TCP in/out (TCP only, approximate): 2.0 KiB/s in, 1.0 KiB/s out",
        "  UDP 192.0.2.10:5353",  // waits for datagrams: with the listeners, by port
        "  listening 192.0.2.10:8080",
        "  192.0.2.10:51514 -> 203.0.113.5:443 established",
        "  192.0.2.10:51515 -> 203.0.113.5:443 established",
    };
    EXPECT_EQ(network, expected);

    // Another user's process: why its sockets are not known, never "no sockets".
    content.connectionsHiddenPids = {7};
    // Process 7 still has its listener in this snapshot, so the hidden list must win over the
    // sockets that happen to be known. A partial list would look like a complete one.
    f.ui.OpenProcessDetail(7);
    const std::vector<std::string> hidden = panelLines(show(content));
    EXPECT_EQ(hidden.back(), "Network: Permission denied");
}

TEST_F(DetailPanel, ALongSocketListScrollsUnderTheWheel) {
    SystemSnapshot content;
    content.processes = {process(4242, "busy.exe")};
    content.connectionsStatus = MetricStatus::Available;
    for (std::uint16_t port = 1000; port < 1030; ++port) {
        content.connections.push_back(socketOf(4242, TransportProtocol::Tcp, TcpState::Established, port, 443));
    }
    f.ui.OpenProcessDetail(4242);
    // Finds the first socket line on screen and cuts out its port. The prefix with its two spaces
    // is 13 characters long, so the port starts at index 13, and each port of this test has four
    // digits.
    const auto firstPort = [&](const DrawList& frame) {
        for (const DrawCall* text : frame.ofKind(Kind::Text)) {
            if (text->utf8().rfind("  192.0.2.10:", 0) == 0) return text->utf8().substr(13, 4);
        }
        return std::string();
    };
    EXPECT_EQ(firstPort(show(content)), "1000");
    const RectF list = f.ui.state.detail.detailList;
    EXPECT_LE(list.bottom, panelRect.bottom - 78);
    // Whole lines only, at every scroll position the wheel reaches.
    EXPECT_EQ(std::fmod(list.height(), 20.0f), 0.0f) << list.height();
    f.ui.PointerMove(static_cast<int>(list.left + 10), static_cast<int>(list.top + 10));
    // One notch is -120 and moves the list by three lines, so the first port goes from 1000 to
    // 1003.
    f.ui.Wheel(-120);  // three lines down
    EXPECT_EQ(firstPort(show(content)), "1003");
    // Twenty more notches ask for sixty lines, twice the thirty sockets there are, so the offset
    // has to be held at its maximum and not run past the end.
    for (int notch = 0; notch < 20; ++notch) f.ui.Wheel(-120);
    show(content);
    // Held at the end: the last socket is on the last line.
    EXPECT_EQ(f.ui.state.detail.detailListScroll.scrollOffset, f.ui.state.detail.detailListScroll.maxScroll);
}

TEST_F(DetailPanel, CpuShowsTheFirstFiveCharacters) {
    // The figure is cut and not rounded: 12.345678 gives 12.34, where rounding would give 12.35.
    // Shorter figures are filled with zeros, so 5.5 becomes 5.500 and 0.0 becomes 0.000.
    struct Case {
        double percent;
        const char* line;
    } cases[] = {{12.345678, "CPU: 12.34 %"}, {100.0, "CPU: 100.0 %"}, {0.0, "CPU: 0.000 %"}, {5.5, "CPU: 5.500 %"}};
    for (const Case& c : cases) {
        SystemSnapshot content;
        content.processes = {process(1, "a")};
        content.processes[0].cpuPercent = MetricValue<double>::of(c.percent);
        f.ui.OpenProcessDetail(1);
        EXPECT_NE(show(content).findText(c.line), nullptr) << c.line;
    }
}

TEST_F(DetailPanel, ServiceActionsOffered) {
    struct Case {
        const char* name;
        ServiceActionSet actions;
        const char* line;
        std::vector<std::u16string> labels;
    } cases[] = {
        {"no rights", {}, "Available actions: none (insufficient rights or not applicable)", {}},
        {"stop and restart", {false, true, true}, "Available actions: [stop] [restart]", {u"Stop", u"Restart"}},
        {"start only", {true, false, false}, "Available actions: [start] ", {u"Start"}},
        {"all three", {true, true, true}, "Available actions: [start] [stop] [restart]", {u"Start", u"Stop", u"Restart"}},
    };
    SystemSnapshot content;
    ServiceInfo spooler = service("Spooler", "Stopped");
    spooler.dependencies = {"RPCSS", "http"};
    content.services = {spooler};
    for (const Case& c : cases) {
        // The sequence number stays the same from case to case, so the new answer is seen only
        // because the panel is opened again, which asks the service manager anew.
        registry.fakes.services.actions = c.actions;
        f.ui.OpenServiceDetail("Spooler");
        const DrawList& frame = show(content);
        const std::vector<std::string> expected = {"SERVICE: Spooler", "Display name: Spooler display",
                                                   "State: Stopped", "Owning process: not running / shared",
                                                   "CPU: Unavailable   Memory: Unavailable   Tasks: Unavailable",
                                                   "Dependencies: RPCSS, http", c.line};
        EXPECT_EQ(panelLines(frame), expected) << c.name;
        EXPECT_EQ(frame.findText("Available actions")->slot, PaletteSlot::TextDim);
        std::vector<DetailButton> offered = buttons();
        ASSERT_EQ(offered.size(), c.labels.size()) << c.name;
        for (std::size_t i = 0; i < offered.size(); ++i) {
            EXPECT_EQ(offered[i].label, c.labels[i]) << c.name;
            // Buttons are 110 wide with a gap of 12, a step of 122, so they start at 296, 418 and
            // 540. They close up from the left: with no Start on offer, Stop takes the first
            // place.
            const float left = textLeft + 122 * static_cast<float>(i);
            EXPECT_EQ(offered[i].rect, (RectF{left, 562, left + 110, 590})) << c.name;
        }
    }
    // The last call recorded is the query itself, so drawing the offered buttons has not acted on
    // the service.
    EXPECT_EQ(registry.fakes.calls.back(), "services.queryActions Spooler");
}

// A pid or requirement list that was not read says why, never "not
// running" or "none".
TEST_F(DetailPanel, ServiceDetailsNotReadSayWhy) {
    // NotSupported for the pid means there is no single process to name, so it reads "not running
    // / shared". The other statuses are failures to read and are shown by their own wording.
    // Likewise an empty dependency list reads "none" only when its status is Available.
    struct Case {
        MetricValue<std::uint32_t> pid;
        MetricStatus dependencies;
        const char* pidLine;
        const char* dependenciesLine;
    } cases[] = {
        {MetricValue<std::uint32_t>::of(611), MetricStatus::Available, "Owning process: pid 611", "Dependencies: none"},
        {MetricValue<std::uint32_t>::missing(MetricStatus::NotSupported), MetricStatus::Available,
         "Owning process: not running / shared", "Dependencies: none"},
        {MetricValue<std::uint32_t>::missing(MetricStatus::Unavailable), MetricStatus::Unavailable,
         "Owning process: Unavailable", "Dependencies: Unavailable"},
        {MetricValue<std::uint32_t>::missing(MetricStatus::PermissionDenied), MetricStatus::PermissionDenied,
         "Owning process: Permission denied", "Dependencies: Permission denied"},
    };
    for (const Case& c : cases) {
        ServiceInfo cron = service("cron", "Running");
        cron.pid = c.pid;
        cron.dependenciesStatus = c.dependencies;
        SystemSnapshot content;
        content.services = {cron};
        f.ui.OpenServiceDetail("cron");
        const std::vector<std::string> lines = panelLines(show(content));
        ASSERT_GE(lines.size(), 6u);
        EXPECT_EQ(lines[3], c.pidLine);
        // Index 5, because the usage line stands between the owning process at 3 and the
        // dependencies.
        EXPECT_EQ(lines[5], c.dependenciesLine);
    }
}

// What the service's group uses, where the platform measures it: the
// figures, or why each is missing (Windows: never measured per service).
TEST_F(DetailPanel, ServiceUsageFromItsGroup) {
    ServiceInfo nginx = service("nginx", "Running");
    nginx.cpuPercent = MetricValue<double>::of(50.0);
    // 70 << 20 is 73'400'320 bytes, exactly 70 MiB.
    nginx.memoryBytes = MetricValue<std::uint64_t>::of(70u << 20);
    nginx.tasks = MetricValue<std::uint64_t>::of(5);
    ServiceInfo spooler = service("Spooler", "Running");
    spooler.cpuPercent = MetricValue<double>::missing(MetricStatus::NotSupported);
    spooler.memoryBytes = MetricValue<std::uint64_t>::missing(MetricStatus::NotSupported);
    spooler.tasks = MetricValue<std::uint64_t>::missing(MetricStatus::PermissionDenied);
    SystemSnapshot content;
    content.services = {nginx, spooler};
    f.ui.OpenServiceDetail("nginx");
    // at() throws if the panel has too few lines, which fails the test, where plain indexing would
    // read past the end. The three figures are worded separately, so one may be refused while the
    // others are not supported.
    EXPECT_EQ(panelLines(show(content)).at(4), "CPU: 50.0%   Memory: 70.0 MiB   Tasks: 5");
    f.ui.OpenServiceDetail("Spooler");
    EXPECT_EQ(panelLines(show(content)).at(4), "CPU: Not supported   Memory: Not supported   Tasks: Permission denied");
}

// Asking which actions a service offers opens the service manager: the
// panel asks when it opens, once per new snapshot and after an action, not
// at every frame.
TEST_F(DetailPanel, ServiceActionsAreAskedOncePerSnapshotAndAfterEachAction) {
    SystemSnapshot content;
    content.services = {service("Spooler", "Running")};
    // Counts the queries recorded so far. The test follows the count from 1 to 4, with one step
    // for each event that is allowed to cause a query.
    auto asked = [&] {
        return std::count(registry.fakes.calls.begin(), registry.fakes.calls.end(), "services.queryActions Spooler");
    };
    registry.fakes.services.actions = {false, true, true};
    registry.fakes.services.controlResult = {true, false, "Service stopped"};
    f.ui.OpenServiceDetail("Spooler");
    for (int frame = 0; frame < 10; ++frame) show(content);
    EXPECT_EQ(asked(), 1);
    // Built by hand because show() would give it sequence 1 again, and the UI would take it for
    // the snapshot it has already asked about.
    auto newer = std::make_shared<SystemSnapshot>(content);
    newer->sequence = 2;
    f.snapshot = newer;
    f.paint();
    // The second paint of the same snapshot must add nothing, so the count is 2 and not 3.
    f.paint();
    EXPECT_EQ(asked(), 2);
    clickButton(u"Stop");
    // Paints without show() from here on, since that would put sequence 1 back and cause a query
    // of its own. This frame places the dialog and must not ask again.
    f.paint();
    pressConfirm();
    finishActions();
    f.paint();
    EXPECT_EQ(asked(), 3) << "the stop changed what the service offers";
    f.ui.OpenServiceDetail("Spooler");
    f.paint();
    EXPECT_EQ(asked(), 4) << "opened again";
}

TEST_F(DetailPanel, ServiceOwningProcessAndNoDependencies) {
    SystemSnapshot content;
    ServiceInfo running = service("EventLog", "Running");
    running.pid = MetricValue<std::uint32_t>::of(880);
    content.services = {running};
    f.ui.OpenServiceDetail("EventLog");
    std::vector<std::string> lines = panelLines(show(content));
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[3], "Owning process: pid 880");
    EXPECT_EQ(lines[5], "Dependencies: none");
}

TEST_F(DetailPanel, StartupItemStateAndButton) {
    SystemSnapshot content;
    // The fields are id, name, command, location and whether the item is enabled. The panel is
    // opened by the id, and the button offers the opposite of the present state: Disable for On,
    // Enable for Off.
    content.startupItems = {{"HKCU\\Run\\On", "On", "on.exe", "HKCU\\Run", true, {}},
                            {"HKCU\\Run\\Off", "Off", "off.exe -q", "HKCU\\Run", false, {}}};
    f.ui.OpenStartupDetail("HKCU\\Run\\On");
    const DrawList& enabled = show(content);
    EXPECT_EQ(panelLines(enabled),
              (std::vector<std::string>{"STARTUP ITEM: On", "Command: on.exe", "Location: HKCU\\Run", "State: enabled"}));
    EXPECT_EQ(enabled.findText("State: enabled")->slot, PaletteSlot::Good);
    ASSERT_EQ(buttons().size(), 1u);
    EXPECT_EQ(buttons()[0].label, u"Disable");
    EXPECT_EQ(buttons()[0].rect, (RectF{296, 562, 446, 590}));

    f.ui.OpenStartupDetail("HKCU\\Run\\Off");
    const DrawList& disabled = show(content);
    EXPECT_EQ(disabled.findText("State: disabled")->slot, PaletteSlot::Warning);
    EXPECT_EQ(buttons()[0].label, u"Enable");
}

TEST_F(DetailPanel, CancelCallsNoProvider) {
    // Goes through the questions of the three kinds of panel and cancels each one. All three
    // service actions are offered at once so that each has a button to click.
    const SystemSnapshot content = oneOfEach("Running", {"HKCU\\Run\\On", "On", "on.exe", "HKCU\\Run", true, {}});
    registry.fakes.services.actions = {true, true, true};
    struct Case {
        DetailKind kind;
        const char16_t* button;
        const char16_t* question;
    } cases[] = {
        {DetailKind::Process, u"Terminate process", u"End tool.exe (4242)? The process will be killed."},
        {DetailKind::Process, u"End process tree", u"End tool.exe (4242) and its 0 descendant processes?"},
        {DetailKind::Service, u"Start", u"Service 'Spooler': Start?"},
        {DetailKind::Service, u"Stop", u"Service 'Spooler': Stop?"},
        {DetailKind::Service, u"Restart", u"Service 'Spooler': Restart?"},
        {DetailKind::StartupItem, u"Disable", u"Disable this startup item?"},
    };
    for (const Case& c : cases) {
        openFirst(c.kind, content);
        // Stands for the result of an earlier action. Asking and cancelling must leave it as it
        // is, since nothing new has happened.
        f.ui.state.detail.detailMessage = u"earlier message";
        show(content);
        clickButton(c.button);
        ASSERT_TRUE(f.ui.state.confirmation.confirmPending);
        // The tree question counts descendants only, so a process without children is asked about
        // with 0 and not 1.
        EXPECT_EQ(f.ui.state.confirmation.confirmText, c.question);
        const DrawList& dialog = show(content);
        const DrawCall* question = dialog.findText(toUtf8(c.question));
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(question->rect, (RectF{386, 319, 794, 341}));
        clickCancel();
        EXPECT_FALSE(f.ui.state.confirmation.confirmPending);
        EXPECT_FALSE(f.ui.state.confirmation.confirmAction);
        EXPECT_EQ(f.ui.state.detail.detailMessage, u"earlier message");
    }
    // Checked once after the seven cases. The queries made while drawing are filtered out, so a
    // single action from any of them would show here.
    EXPECT_TRUE(registry.actions().empty());
}

TEST_F(DetailPanel, ConfirmationDialogDrawing) {
    SystemSnapshot content = showProcessPanel(process(9, "a.exe"));
    clickButton(u"Terminate process");
    const DrawList& frame = show(content);
    // The dialog dims the whole window first with a black of 0.55 opacity. front() relies on this
    // being the first rectangle filled with a plain colour.
    const DrawCall* scrim = frame.ofKind(Kind::FillRectColor).front();
    EXPECT_EQ(scrim->rect, (RectF{0, 0, 1180, 760}));
    EXPECT_EQ(scrim->color, (Color{0, 0, 0, 0.55f}));
    // The buttons are 120 wide and stand 40 in from the dialog's sides: Confirm starts at 370 + 40
    // = 410 and Cancel ends at 810 - 40 = 770.
    EXPECT_EQ(f.ui.state.confirmation.confirmButton, (RectF{410, 405, 530, 437}));
    EXPECT_EQ(f.ui.state.confirmation.cancelButton, (RectF{650, 405, 770, 437}));
    EXPECT_EQ(frame.findText("Confirm")->slot, PaletteSlot::Critical);
    EXPECT_EQ(frame.findText("Cancel")->slot, PaletteSlot::Text);
    const auto outlines = frame.ofKind(Kind::OutlineRect);
    EXPECT_TRUE(std::any_of(outlines.begin(), outlines.end(), [](const DrawCall* outline) {
        return outline->rect == RectF{370, 305, 810, 455} && outline->slot == PaletteSlot::Critical &&
               outline->stroke == 2.0f;
    }));
    // The dialog is drawn last, over the panel.
    EXPECT_EQ(frame.calls().back().utf8(), "Cancel");
    // Modal: a tab click is ignored.
    f.ui.Click(50, 20);
    EXPECT_TRUE(f.ui.state.confirmation.confirmPending);
    EXPECT_EQ(f.ui.state.navigation.page, Page::Summary);
}

TEST_F(DetailPanel, ConfirmCallsTheProviderOnceAndShowsItsMessage) {
    const SystemSnapshot content =
        oneOfEach("Stopped", {"HKCU\\Run\\Off", "Off", "off.exe", "HKCU\\Run", false, {}});
    // Start alone is offered, which suits a stopped service. The startup item's answer is a
    // failure, to show that the provider's own words reach the panel whether the action worked or
    // not.
    registry.fakes.services.actions = {true, false, false};
    registry.fakes.services.controlResult = {true, false, "Service started"};
    registry.fakes.startup.setEnabledResult = {false, true, "Access denied; try running as administrator"};
    struct Case {
        DetailKind kind;
        const char16_t* button;
        const char* call;
        const char* message;
    } cases[] = {
        {DetailKind::Service, u"Start", "services.control Spooler start", "Service started"},
        {DetailKind::StartupItem, u"Enable", "startup.setEnabled HKCU\\Run\\Off on",
         "Access denied; try running as administrator"},
        {DetailKind::Process, u"Terminate process", "processes.terminate 4242", "Process 4242 terminated"},
    };
    for (const Case& c : cases) {
        registry.fakes.calls.clear();
        // The fake looks the pid up in its own list when it is told to terminate, so that list has
        // to agree with the snapshot.
        registry.fakes.processes.processes = content.processes;
        openFirst(c.kind, content);
        show(content);
        clickButton(c.button);
        show(content);
        clickConfirm();
        EXPECT_FALSE(f.ui.state.confirmation.confirmPending);
        EXPECT_EQ(registry.actions(), (std::vector<std::string>{c.call}));
        // The next click on Confirm's place does not run it again.
        clickConfirm();
        // Confirming used up the action along with the question, so the second click finds nothing
        // to run and the single call stands.
        EXPECT_EQ(registry.actions().size(), 1u);
        const DrawList& frame = show(content);
        const DrawCall* message = frame.findText(c.message);
        ASSERT_NE(message, nullptr) << c.message;
        // findText is content with part of a line, so the whole text is compared as well.
        EXPECT_EQ(message->utf8(), c.message);
        // Above the highest row of buttons: a process panel has three.
        const float rowsTop = c.kind == DetailKind::Process ? priorityRowTop : buttonTop;
        // The message takes 22 of height and ends 4 above the highest row: from 464 to 486 on a
        // process panel, and from 536 to 558 on the others.
        EXPECT_EQ(message->rect, (RectF{296, rowsTop - 26, 884, rowsTop - 4}));
        EXPECT_EQ(message->style, TextStyle::Small);
        EXPECT_EQ(message->slot, PaletteSlot::TextDim);
    }
}

// A panel holds the identity of its item and looks it up in each snapshot. When the item is
// missing, the panel closes within that same frame, so no stale title, outline or button remains
// to be clicked.
TEST_F(DetailPanel, ClosesWhenTheItemLeavesTheSnapshot) {
    SystemSnapshot content;
    content.processes = {process(50, "gone.exe")};
    content.services = {service("Temp", "Running")};
    f.ui.OpenProcessDetail(50);
    EXPECT_NE(show(content).findText("PROCESS: gone.exe"), nullptr);
    // Here the process is gone from the snapshot itself; nothing tells the panel directly.
    content.processes.clear();
    const DrawList& frame = show(content);
    EXPECT_EQ(f.ui.state.detail.detailKind, DetailKind::None);
    EXPECT_EQ(frame.findText("PROCESS:"), nullptr);
    const std::vector<const DrawCall*> outlines = frame.ofKind(Kind::OutlineRect);
    EXPECT_TRUE(std::none_of(outlines.begin(), outlines.end(),
                             [](const DrawCall* outline) { return outline->rect == panelRect; }));

    f.ui.OpenServiceDetail("Temp");
    show(content);
    content.services.clear();
    show(content);
    EXPECT_EQ(f.ui.state.detail.detailKind, DetailKind::None);
}

TEST_F(DetailPanel, APidHandedToAnotherProgramClosesThePanel) {
    ProcessInfo first = process(4242, "tool.exe");
    // The creation times are the point of this test: 1000 and 2000 with the same pid are two
    // processes. Looking up by pid alone would carry the panel, and its Terminate button, over to
    // the second program.
    first.creationTime = 1000;
    SystemSnapshot content;
    content.processes = {first};
    show(content);
    f.ui.OpenProcessDetail(4242);
    ASSERT_NE(show(content).findText("PROCESS: tool.exe"), nullptr);
    ProcessInfo successor = process(4242, "innocent.exe");
    successor.creationTime = 2000;
    content.processes = {successor};
    const DrawList& frame = show(content);
    EXPECT_EQ(frame.findText("PROCESS: innocent.exe"), nullptr) << "the panel never follows the pid to another program";
    EXPECT_EQ(f.ui.state.detail.detailKind, DetailKind::None);
    // With the panel closed, the count of buttons must go to zero too, or a click could still find
    // one from the earlier frame.
    EXPECT_EQ(f.ui.state.detail.detailButtonCount, 0);
}

TEST_F(DetailPanel, AClosingPanelWithdrawsItsQuestion) {
    SystemSnapshot content = showProcessPanel(process(4242, "tool.exe"));
    clickButton(u"Terminate process");
    ASSERT_TRUE(f.ui.state.confirmation.confirmPending);
    // The process exits; later its pid is handed to another program.
    content.processes.clear();
    const DrawList& frame = show(content);
    EXPECT_EQ(f.ui.state.detail.detailKind, DetailKind::None);
    // The question goes with its panel, and so does the stored action. Keeping the action would
    // let a later Confirm run it against whatever has the pid by then.
    EXPECT_FALSE(f.ui.state.confirmation.confirmPending);
    EXPECT_FALSE(f.ui.state.confirmation.confirmAction);
    EXPECT_EQ(frame.findText("Confirm"), nullptr);
    content.processes = {process(4242, "innocent.exe")};
    show(content);
    // The place of Confirm is clicked although no dialog is shown, now that pid 4242 belongs to
    // another program. No provider call may follow.
    clickConfirm();
    EXPECT_TRUE(registry.actions().empty());
}

TEST_F(DetailPanel, ConfirmKillsOnlyTheProcessThatWasAskedAbout) {
    struct Case {
        const char* name;
        std::vector<ProcessInfo> atConfirm;
        bool terminates;
    } cases[] = {
        {"still running", {process(4242, "tool.exe")}, true},
        {"pid given to another program", {process(4242, "innocent.exe", 0, "", laterStart)}, false},
        {"pid given to another copy of the same program", {process(4242, "tool.exe", 0, "", laterStart)}, false},
        {"gone", {process(1, "other.exe")}, false},
    };
    // Pairs the four situations with both buttons. The first entry spells out std::pair because it
    // gives the list its element type, which the bare braces after it then take.
    for (const auto& [c, button] : {std::pair{cases[0], u"Terminate process"}, {cases[1], u"Terminate process"},
                                    {cases[2], u"Terminate process"}, {cases[3], u"Terminate process"},
                                    {cases[0], u"End process tree"}, {cases[1], u"End process tree"},
                                    {cases[2], u"End process tree"}, {cases[3], u"End process tree"}}) {
        registry.fakes.calls.clear();
        registry.fakes.processes.processes = c.atConfirm;
        // The panel opens on the process as it was when the user chose it; the list for the moment
        // of Confirm is shown only after the question has been asked.
        SystemSnapshot content = showProcessPanel(process(4242, "tool.exe"));
        clickButton(button);
        // Escape closes the panel but leaves the question on screen.
        f.ui.KeyDown(keys::Escape, false);
        // An open panel would withdraw its question as soon as 4242 left or changed. Closing it
        // first keeps the question alive, so what is tested is the check made at Confirm itself.
        ASSERT_TRUE(f.ui.state.confirmation.confirmPending) << c.name;
        content.processes = c.atConfirm;
        show(content);
        clickConfirm();
        if (c.terminates) {
            EXPECT_EQ(registry.actions(), (std::vector<std::string>{"processes.terminate 4242"})) << c.name;
            EXPECT_TRUE(f.ui.state.detail.detailMessage.empty()) << "the panel it would go to was closed";
        } else {
            // The mismatch is found by comparing with the newest snapshot, so the provider is not
            // called. The refusal is shown even though the panel was closed, while a success is
            // not.
            EXPECT_TRUE(registry.actions().empty()) << c.name;
            EXPECT_EQ(f.ui.state.detail.detailMessage, u"Process 4242 is no longer running; nothing was terminated")
                << c.name;
        }
    }
}

TEST_F(DetailPanel, EndProcessTreeAsksWithTheCountAndEndsTheDeepestFirst) {
    // tool.exe started two helpers, and the first of them a worker. Another
    // process names tool.exe's pid as its parent but started before it: its
    // parent was an earlier process with that pid.
    SystemSnapshot content;
    // A child counts only if it started no earlier than its parent. 4300 is one tick older than
    // 4242, so it is left out, and the three descendants are 4243, 4244 and, one level down, 4245.
    content.processes = {process(4242, "tool.exe", 1, "", firstStart),
                         process(4300, "stale.exe", 4242, "", firstStart - 1),
                         process(4243, "helper.exe", 4242, "", laterStart),
                         process(4244, "helper.exe", 4242, "", laterStart),
                         process(4245, "worker.exe", 4243, "", laterStart + 1)};
    f.ui.OpenProcessDetail(4242);
    show(content);
    clickButton(u"End process tree");
    ASSERT_TRUE(f.ui.state.confirmation.confirmPending);
    EXPECT_EQ(f.ui.state.confirmation.confirmText, u"End tool.exe (4242) and its 3 descendant processes?");
    EXPECT_NE(show(content).findText("End tool.exe (4242) and its 3 descendant processes?"), nullptr);

    // Before Confirm the worker starts a child of its own; one helper runs
    // as another user, and the system refuses to end it.
    content.processes.push_back(process(4246, "child.exe", 4245, "", laterStart + 2));
    // The provider's list and the snapshot both get the new child, so the pids found in the
    // snapshot also exist for the fake.
    registry.fakes.processes.processes = content.processes;
    registry.fakes.processes.deniedPids = {4244};
    show(content);
    clickConfirm();
    // The tree is gathered again at Confirm, so 4246 is included although the question counted
    // three. Children go before their parents: 4246, 4245, then the two helpers, then 4242. A
    // refusal for 4244 does not stop the rest.
    EXPECT_EQ(registry.actions(),
              (std::vector<std::string>{"processes.terminate 4246", "processes.terminate 4245", "processes.terminate 4244",
                                        "processes.terminate 4243", "processes.terminate 4242"}));
    // Five were attempted and one refused, so four ended. The root counts as one of the five,
    // unlike in the question.
    const char* message = "Ended 4 of 5 processes; 1 could not be ended: Access is denied.";
    EXPECT_EQ(f.ui.state.detail.detailMessage, toUtf16(message));
    EXPECT_NE(show(content).findText(message), nullptr);
}

TEST_F(DetailPanel, TheProviderRefusesAPidReusedBeforeTheSnapshotCaughtUp) {
    // The snapshot still shows the process the user chose; the system has
    // meanwhile handed its pid to a new copy of the same program.
    SystemSnapshot content = showProcessPanel(process(4242, "tool.exe"));
    // The snapshot still matches what was asked, so the UI's own check passes and the decision
    // falls to the provider.
    registry.fakes.processes.processes = {process(4242, "tool.exe", 0, "", laterStart)};
    clickButton(u"Terminate process");
    show(content);
    clickConfirm();
    // Unlike a mismatch the snapshot already shows, this one is recorded as a call: the request
    // carries the creation time and the provider turns it down. The message is the same in both
    // cases.
    EXPECT_EQ(registry.actions(), (std::vector<std::string>{"processes.terminate 4242"}));
    EXPECT_EQ(f.ui.state.detail.detailMessage, u"Process 4242 is no longer running; nothing was terminated");
}

TEST_F(DetailPanel, AnActionRunsAsideWithItsButtonsDisabledAndAnswersLater) {
    const SystemSnapshot content = oneOfEach("Running", {"HKCU\\Run\\On", "On", "on.exe", "HKCU\\Run", true, {}});
    confirmSlowStop(content);
    // The stop takes its time: frames go on, the panel says it is working
    // and its buttons neither light up nor answer.
    for (int frame = 0; frame < 3; ++frame) {
        const DrawList& drawn = show(content);
        ASSERT_NE(drawn.findText("Working..."), nullptr);
        // The dimmed label is how a disabled button is told apart here; it turns back to the
        // accent colour once the result has been delivered.
        EXPECT_EQ(drawn.findText("Restart")->slot, PaletteSlot::TextDim);
    }
    // The worker is still held inside the stop, so a second action started now would overlap with
    // it.
    clickButton(u"Restart");
    EXPECT_FALSE(f.ui.state.confirmation.confirmPending) << "no second question while the first action runs";

    finishStop();
    const DrawList& done = show(content);
    EXPECT_EQ(done.findText("Working..."), nullptr);
    EXPECT_NE(done.findText("Service stopped"), nullptr);
    EXPECT_EQ(done.findText("Restart")->slot, PaletteSlot::Accent);
    // The ignored click left no trace, not even an action waiting to run after the first.
    EXPECT_EQ(registry.actions(), (std::vector<std::string>{"services.control Spooler stop"}));
}

TEST_F(DetailPanel, AResultAfterItsPanelClosedLandsInNoOtherPanel) {
    const SystemSnapshot content = oneOfEach("Running", {"HKCU\\Run\\On", "On", "on.exe", "HKCU\\Run", true, {}});
    confirmSlowStop(content);
    // Escape closes the panel but does not cancel the stop, which goes on in the worker. Being
    // busy is kept per item, so the startup panel opened next is free to act.
    f.ui.KeyDown(keys::Escape, false);
    openFirst(DetailKind::StartupItem, content);
    EXPECT_EQ(show(content).findText("Working..."), nullptr) << "another item's panel is not busy";

    finishStop();
    // The result names the service's panel, which is no longer open, so it is dropped. Shown here
    // it would read as the answer about the startup item.
    EXPECT_TRUE(f.ui.state.detail.detailMessage.empty());
    // The item must be taken off the list even when its message is dropped, or its panel would
    // stay on "Working..." if opened again.
    EXPECT_TRUE(f.ui.state.detail.workingItems.empty());
    EXPECT_EQ(registry.actions(), (std::vector<std::string>{"services.control Spooler stop"}));
}

TEST_F(DetailPanel, OpenFileLocationAsksNothingRunsAsideAndNamesTheFileManager) {
    // Has spaces, a comma and a letter outside ASCII written as UTF-8 bytes, so the comparison
    // below fails if the path is split, quoted or converted on the way.
    const std::string path = "C:\\Program Files\\Caf\xC3\xA9, Ltd\\app.exe";
    SystemSnapshot content;
    content.processes = {process(31, "app.exe", 0, path.c_str())};
    std::vector<std::string> revealed;  // written by the worker, read once it is idle
    bool shellWorks = true;
    std::promise<void> answer;
    std::shared_future<void> answered = answer.get_future().share();
    f.ui.platform.fileManagerName = "Explorer";
    f.ui.platform.revealFile = [&](const std::string& utf8Path) {
        // Holds the worker until the test has painted a frame. Once the promise is set the future
        // stays ready, so the second request passes straight through.
        answered.wait();
        revealed.push_back(utf8Path);
        return shellWorks;
    };
    f.ui.OpenProcessDetail(31);
    show(content);
    clickButton(u"Open file location");
    EXPECT_FALSE(f.ui.state.confirmation.confirmPending);
    // The file manager has not answered yet, and the window goes on drawing.
    EXPECT_NE(show(content).findText("Working..."), nullptr);
    answer.set_value();
    finishActions();
    // Read without a lock, which is sound because finishActions has seen the worker become idle.
    EXPECT_EQ(revealed, (std::vector<std::string>{path}));
    EXPECT_EQ(f.ui.state.detail.detailMessage, u"Opened in Explorer");
    EXPECT_NE(show(content).findText("Opened in Explorer"), nullptr);

    // Changed only while no action runs, since the callback reads it on the worker.
    shellWorks = false;
    f.ui.platform.fileManagerName = "the file manager";
    clickButton(u"Open file location");
    finishActions();
    EXPECT_EQ(f.ui.state.detail.detailMessage, u"Could not open the file manager");

    f.ui.platform.revealFile = nullptr;
    // The last result had the same wording, so it is cleared first; otherwise the check below
    // would pass on the old text.
    f.ui.state.detail.detailMessage.clear();
    clickButton(u"Open file location");
    // No wait is needed: with nothing to call, the answer is given during the click itself.
    EXPECT_EQ(f.ui.state.detail.detailMessage, u"Could not open the file manager");
    EXPECT_TRUE(registry.actions().empty());
}

TEST_F(DetailPanel, AProcessThatIgnoresTerminateIsOfferedKill) {
    SystemSnapshot content = showProcessPanel(process(4242, "bash"));
    EXPECT_EQ(show(content).findText("Kill"), nullptr) << "Kill is offered only once terminate did not end it";
    registry.fakes.processes.processes = content.processes;
    // The fake takes the request for this pid and lets the process live on, as one that handles
    // the signal itself may do.
    registry.fakes.processes.ignoresTerminate = {4242};
    clickButton(u"Terminate process");
    show(content);
    clickConfirm();
    // A request that was accepted but had no effect gets its own message, since "terminated" would
    // be false. It is also what brings up the Kill button in the next frame.
    EXPECT_EQ(f.ui.state.detail.detailMessage, u"Process 4242 is still running: it did not end when asked");
    const DrawList& offered = show(content);
    ASSERT_NE(offered.findText("Kill"), nullptr);

    clickButton(u"Kill");
    ASSERT_TRUE(f.ui.state.confirmation.confirmPending);
    EXPECT_EQ(f.ui.state.confirmation.confirmText, u"Kill bash (4242)? It ends at once, without saving its work.");
    show(content);
    clickConfirm();
    // Kill is a separate provider call with its own question, and follows only when the user asks
    // for it; the failed terminate does not turn into one by itself.
    EXPECT_EQ(registry.actions(), (std::vector<std::string>{"processes.terminate 4242", "processes.kill 4242"}));
    EXPECT_EQ(f.ui.state.detail.detailMessage, u"Process 4242 killed");

    // Another process's panel starts without the offer.
    content.processes.push_back(process(4300, "tool.exe"));
    show(content);
    // The offer belongs to the process that ignored the request, so it must not carry over to a
    // panel on 4300.
    f.ui.OpenProcessDetail(4300);
    EXPECT_EQ(show(content).findText("Kill"), nullptr);
}

TEST_F(DetailPanel, ALongQuestionWrapsAndTheDialogGrowsAroundIt) {
    show(SystemSnapshot{});
    // Ninety letters without a space are too long for one line, so the text has to break inside
    // the name and not only between words. The action is empty because this test does not confirm.
    const std::u16string name(90, u'n');
    f.ui.AskConfirmation(u"End " + name + u".exe (4242) and its 12 descendant processes?", [] {});
    const DrawList& frame = show(SystemSnapshot{});
    const ConfirmationState& asked = f.ui.state.confirmation;
    std::vector<const DrawCall*> lines;
    for (const DrawCall* text : frame.ofKind(Kind::Text)) {
        // The dialog's text starts 16 in from its edge, 40 - 16 left of Confirm.
        if (text->rect.left == asked.confirmButton.left - 24 && text->rect.bottom <= asked.confirmButton.top) {
            lines.push_back(text);
        }
    }
    ASSERT_GE(lines.size(), 3u) << "the question wraps";
    std::u16string joined;
    // The dialog is 440 wide with 16 of margin on each side, which leaves 408 for a line. Joining
    // the lines without a separator restores a name that was broken across them.
    for (const DrawCall* line : lines) {
        EXPECT_LE(textWidthDips(line->text.size(), TextStyle::Body), 440 - 32) << line->utf8();
        joined += line->text;
    }
    EXPECT_NE(joined.find(name), std::u16string::npos) << "the name is whole";
    EXPECT_NE(joined.find(u"processes?"), std::u16string::npos) << "and so is the end of the question";
    EXPECT_GE(asked.confirmButton.top, lines.back()->rect.bottom) << "the buttons stay below the whole question";
    // 760 is the height of the window, so the grown dialog must still show its buttons whole.
    EXPECT_LE(asked.confirmButton.bottom, 760);
}

TEST_F(DetailPanel, ClicksBesideTheButtonsAreIgnoredWhileOpen) {
    showProcessPanel(process(4242, "tool.exe"));
    f.ui.Click(50, 50);  // the Performance tab, behind the panel's modality
    EXPECT_EQ(f.ui.state.navigation.page, Page::Summary);
    // The point lies in the close box, 854 to 888 by 158 to 180, which still answers while clicks
    // outside the panel do not.
    f.ui.Click(870, 165);  // the close box
    EXPECT_EQ(f.ui.state.detail.detailKind, DetailKind::None);
}

TEST_F(DetailPanel, DrawsTheSnapshotThePageDrew) {
    // A source whose every fetch is a newer snapshot, in which the process
    // has been replaced: a second fetch within the frame would show it.
    auto first = std::make_shared<SystemSnapshot>();
    first->sequence = 1;
    first->processes = {process(7, "first.exe")};
    auto second = std::make_shared<SystemSnapshot>();
    second->sequence = 2;
    second->processes = {process(7, "second.exe")};
    int fetches = 0;
    auto backend = std::make_unique<DrawList>();
    DrawList* recorder = backend.get();
    // Replaces the fixture's draw list and snapshot source. The fixture's own recorder still names
    // the first draw list, so this test keeps a pointer to the new one.
    f.ui.renderer.Initialize(
        std::move(backend),
        [&]() -> std::shared_ptr<const SystemSnapshot> { return ++fetches == 1 ? first : second; },
        Theme::GreenPhosphor, nullptr);
    f.ui.state.navigation.page = Page::Processes;
    // Update is used and not paint(), because paint presses F5, which asks for the newest snapshot
    // and would change the number of fetches being counted.
    f.ui.Update();
    f.ui.OpenProcessDetail(7);
    f.ui.Update();
    // The page took its snapshot in the first update, and the panel's frame has to draw from that
    // same one. A second fetch would show second.exe in the panel and first.exe in the list behind
    // it.
    EXPECT_EQ(fetches, 1);
    EXPECT_NE(recorder->findText("PROCESS: first.exe"), nullptr);
    EXPECT_EQ(recorder->findText("second.exe"), nullptr);
}

TEST_F(DetailPanel, ProcessControlsShowWhatTheProviderReads) {
    ProcessInfo shown = process(4242, "tool.exe");
    shown.suspension = MetricValue<ProcessSuspension>::of(ProcessSuspension::PartlySuspended);
    registry.fakes.processes.controls.priority = MetricValue<PriorityClass>::of(PriorityClass::BelowNormal);
    registry.fakes.processes.controls.nice = MetricValue<std::int32_t>::of(10);
    // Index is processor number: 0 to 3 and 8 are set, and the run is shortened, giving "0-3, 8".
    registry.fakes.processes.controls.affinity = {true, true, true, true, false, false, false, false, true};
    registry.fakes.processes.controls.affinityStatus = MetricStatus::Available;
    showProcessPanel(shown);
    const DrawList& frame = f.paint();
    ASSERT_NE(frame.findText("State: Partly suspended"), nullptr);
    EXPECT_EQ(frame.findText("State: Partly suspended")->slot, PaletteSlot::Warning);
    EXPECT_NE(frame.findText("Priority: Below normal  (nice 10)"), nullptr);
    EXPECT_NE(frame.findText("Processors: 0-3, 8"), nullptr);
    // A process with any thread suspended is offered Resume, never Suspend.
    EXPECT_EQ(buttons()[2].label, u"Resume");
    // Index 2 is the first button of the suspend row, since this process has no path and so only
    // two buttons at the bottom.
    EXPECT_EQ(buttons()[2].rect.top, suspendRowTop);
}

TEST_F(DetailPanel, AStateTheSystemDoesNotReportOffersSuspendAndResume) {
    ProcessInfo shown = process(4242, "tool.exe");
    shown.suspension = MetricValue<ProcessSuspension>::missing(MetricStatus::NotSupported);
    showProcessPanel(shown);
    const DrawList& frame = f.paint();
    ASSERT_NE(frame.findText("State: Not supported"), nullptr);
    EXPECT_EQ(frame.findText("State: Not supported")->slot, PaletteSlot::TextDim);
    std::vector<DetailButton> row;
    for (const DetailButton& button : buttons()) {
        // Picks the row by its height, so the test does not depend on how many buttons come before
        // it.
        if (button.rect.top == suspendRowTop) row.push_back(button);
    }
    ASSERT_EQ(row.size(), 3u);
    EXPECT_EQ(row[0].label, u"Suspend");
    EXPECT_EQ(row[1].label, u"Resume");
    EXPECT_EQ(row[2].label, u"Processors...");
    // Suspend and Processors keep the places they have for a known state.
    EXPECT_EQ(row[0].rect.left, textLeft);
    EXPECT_EQ(row[2].rect.left, textLeft + 112);
    // The stored order is Suspend, Resume, Processors, but Resume is placed to the right of
    // Processors. That way the other two do not move when the state becomes known.
    EXPECT_GE(row[1].rect.left, row[2].rect.right + 8);
    EXPECT_LE(row[1].rect.right, panelRect.right - 16);
}

// Each control, against each way it can be refused: by the rule for the
// process (no question asked, nothing called) or by what the system answers
// after Confirm.
TEST_F(DetailPanel, ControlRefusals) {
    struct Case {
        const char* name;
        std::string suspendRefusal;
        std::string changeRefusal;
        std::vector<ProcessInfo> system;  // the fake's processes at Confirm
        std::vector<std::uint32_t> denied;
    } cases[] = {
        {"self", "Vantrel does not suspend itself: its window would stop answering", "", {process(4242, "tool.exe")}, {}},
        {"critical", "csrss.exe (4242) is one the system cannot run without, so it is not suspended from here",
         "csrss.exe (4242) is one the system cannot run without, so it is not changed from here",
         {process(4242, "tool.exe")}, {}},
        {"pid reused", "", "", {process(4242, "tool.exe", 0, "", laterStart)}, {}},
        {"gone", "", "", {}, {}},
        {"permission denied", "", "", {process(4242, "tool.exe")}, {4242}},
    };
    const struct {
        const char16_t* button;
        const char* call;
        const char* denial;
        const char* done;
        bool change;
    } controls[] = {
        {u"Suspend", "processes.suspend 4242", "Access denied: suspending this process requires elevation",
         "Process 4242 suspended", false},
        {u"Below normal", "processes.setPriority 4242 Below normal",
         "Access denied: changing the priority of this process requires elevation",
         "Process 4242 priority set to Below normal", true},
    };
    // Runs two controls against five situations. Suspend and the priority change have separate
    // refusals: "self" refuses only the suspend, so the priority change goes ahead there, while
    // "critical" refuses both.
    for (const auto& control : controls) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            registry.fakes.calls.clear();
            registry.fakes.processes.processes = c.system;
            registry.fakes.processes.deniedPids = c.denied;
            registry.fakes.processes.controls.suspendRefusal = c.suspendRefusal;
            registry.fakes.processes.controls.changeRefusal = c.changeRefusal;
            // The snapshot always shows the process alive with its first start time. A pid that
            // was reused or is gone is thus known only to the fake, and surfaces in its answer.
            const SystemSnapshot content = showProcessPanel(process(4242, "tool.exe"));
            clickButton(control.button);
            const std::string& refusal = control.change ? c.changeRefusal : c.suspendRefusal;
            if (!refusal.empty()) {
                EXPECT_FALSE(f.ui.state.confirmation.confirmPending) << "a refusal asks nothing";
                EXPECT_EQ(f.ui.state.detail.detailMessage, toUtf16(refusal));
                EXPECT_TRUE(registry.actions().empty());
                // A refusal by rule ends the case here: there is no question to confirm and no
                // call to check.
                continue;
            }
            ASSERT_TRUE(f.ui.state.confirmation.confirmPending);
            show(content);
            clickConfirm();
            EXPECT_EQ(registry.actions(), (std::vector<std::string>{control.call}));
            // The same test the provider makes: the pid and the creation time must both match.
            // With the reused pid the number fits and the time does not, so the process counts as
            // gone.
            const bool running = std::any_of(c.system.begin(), c.system.end(), [](const ProcessInfo& p) {
                return p.pid == 4242 && p.creationTime == firstStart;
            });
            // Being gone comes before being denied, since access to a process that no longer
            // exists has no meaning.
            const char* expected = !running            ? "Process 4242 is no longer running; nothing was changed"
                                   : !c.denied.empty() ? control.denial
                                                       : control.done;
            EXPECT_EQ(f.ui.state.detail.detailMessage, toUtf16(expected));
        }
    }
}

TEST_F(DetailPanel, SuspendAndResumeAskAndTheListFollows) {
    registry.fakes.processes.processes = {process(4242, "tool.exe")};
    SystemSnapshot content = showProcessPanel(process(4242, "tool.exe"));
    clickButton(u"Suspend");
    EXPECT_EQ(f.ui.state.confirmation.confirmText,
              u"Suspend tool.exe (4242)? It stops responding until it is resumed.");
    show(content);
    clickConfirm();
    EXPECT_EQ(f.ui.state.detail.detailMessage, u"Process 4242 suspended");
    // The next enumeration shows it suspended; the panel offers Resume. The
    // message sits between the last line and the highest row of buttons.
    content.processes = registry.fakes.processes.processes;
    // The fake changed its own list when it was told to suspend, and that list is now shown as the
    // next snapshot. The state line follows the snapshot and not the message.
    const DrawList& suspended = show(content);
    EXPECT_NE(suspended.findText("State: Suspended"), nullptr);
    ASSERT_NE(suspended.findText("Process 4242 suspended"), nullptr);
    EXPECT_EQ(suspended.findText("Process 4242 suspended")->rect, (RectF{296, priorityRowTop - 26, 884, priorityRowTop - 4}));
    EXPECT_LE(suspended.findText("Processors:")->rect.bottom, priorityRowTop - 26);
    clickButton(u"Resume");
    EXPECT_EQ(f.ui.state.confirmation.confirmText, u"Resume tool.exe (4242)? It runs again from where it stopped.");
    show(content);
    clickConfirm();
    // One call for each confirmed question, in order, and nothing extra from the frames painted
    // between them.
    EXPECT_EQ(registry.actions(), (std::vector<std::string>{"processes.suspend 4242", "processes.resume 4242"}));
    EXPECT_EQ(f.ui.state.detail.detailMessage, u"Process 4242 resumed");
}

TEST_F(DetailPanel, APriorityClassIsAskedAboutAndTheControlsAreReadAgain) {
    registry.fakes.processes.processes = {process(4242, "tool.exe")};
    registry.fakes.processes.controls.priority = MetricValue<PriorityClass>::of(PriorityClass::Normal);
    const SystemSnapshot content = showProcessPanel(process(4242, "tool.exe"));
    // Reads the class before the change, so the later check proves that the line was updated.
    EXPECT_NE(f.paint().findText("Priority: Normal"), nullptr);
    clickButton(u"Below normal");
    EXPECT_EQ(f.ui.state.confirmation.confirmText, u"Give tool.exe (4242) Below normal priority?");
    show(content);
    clickConfirm();
    // The message comes from the action, while the priority line comes from asking the provider
    // again; the test checks both because either could go stale alone.
    EXPECT_EQ(f.ui.state.detail.detailMessage, u"Process 4242 priority set to Below normal");
    // The same snapshot, drawn again: the controls are asked anew after an action.
    EXPECT_NE(f.paint().findText("Priority: Below normal"), nullptr);
}

TEST_F(DetailPanel, TheProcessorChooserTogglesAppliesAndRefusesNone) {
    registry.fakes.processes.processes = {process(4242, "tool.exe")};
    ProcessControls& controls = registry.fakes.processes.controls;
    // Twenty processors, all allowed. This needs a second row of toggles and is shown as "All 20"
    // and not as a range.
    controls.affinity = ProcessorSet(20, true);
    controls.affinityStatus = MetricStatus::Available;
    const SystemSnapshot content = showProcessPanel(process(4242, "tool.exe"));
    clickButton(u"Processors...");
    const DrawList& chooser = show(content);
    // Twenty toggles in two rows of sixteen and four, above All, Apply and Cancel.
    ASSERT_EQ(buttons().size(), 23u);
    EXPECT_EQ(buttons()[0].label, u"0");
    // The toggles use the heights of the priority and suspend rows, 490 and 526, and are 32 wide.
    // Sixteen fill the first row, so index 16 starts the second one at the margin.
    EXPECT_EQ(buttons()[0].rect, (RectF{296, buttonTop - 72, 328, buttonTop - 44}));
    EXPECT_EQ(buttons()[16].rect, (RectF{296, buttonTop - 36, 328, buttonTop - 8}));
    EXPECT_LE(buttons()[15].rect.right, panelRect.right - 16);
    EXPECT_EQ(buttons()[20].label, u"All");
    EXPECT_EQ(buttons()[20].rect.top, buttonTop);
    EXPECT_LE(chooser.findText("Processors: All 20")->rect.bottom, buttonTop - 72 - 26) << "room for the message";

    // Every processor off: Apply is refused and asks nothing.
    for (int i = 0; i < 20; ++i) clickButton(asciiToUtf16(std::to_string(i)).c_str());
    // The toggles were switched off one after another without a frame between them, since a toggle
    // keeps its place and label. This frame is needed to refresh the state read from the buttons.
    show(content);
    EXPECT_FALSE(buttons()[3].on);
    clickButton(u"Apply");
    // An empty set is caught before any question is asked, so the provider never gets one. The
    // chooser stays open with its toggles for another try.
    EXPECT_FALSE(f.ui.state.confirmation.confirmPending);
    EXPECT_EQ(f.ui.state.detail.detailMessage, u"A process needs at least one processor to run on");

    // 0 to 3 and 8 back on, then Apply asks and the provider gets them.
    for (const char16_t* on : {u"0", u"1", u"2", u"3", u"8"}) clickButton(on);
    show(content);
    EXPECT_TRUE(buttons()[8].on);
    EXPECT_EQ(show(content).findText("3")->slot, PaletteSlot::Accent);
    clickButton(u"Apply");
    EXPECT_EQ(f.ui.state.confirmation.confirmText, u"Let tool.exe (4242) run on processors 0-3, 8?");
    show(content);
    clickConfirm();
    // The set is sent only once, after Confirm; the clicks on the toggles changed nothing but the
    // chooser's own copy.
    EXPECT_EQ(registry.actions(), (std::vector<std::string>{"processes.setAffinity 4242 0-3, 8"}));
    EXPECT_EQ(f.ui.state.detail.detailMessage, u"Process 4242 processors set to 0-3, 8");
    // The chooser closed; the panel reads the new set.
    EXPECT_NE(show(content).findText("Processors: 0-3, 8"), nullptr);
    EXPECT_EQ(buttons()[0].label, u"Terminate process");
}

// A click that lands on a button of the frame before the chooser opened
// does nothing; All turns on only the processors the chooser shows.
TEST_F(DetailPanel, TheProcessorChooserIgnoresStaleButtonsAndLeavesUnshownProcessors) {
    registry.fakes.processes.processes = {process(4242, "tool.exe")};
    ProcessControls& controls = registry.fakes.processes.controls;
    // Seventy processors, more than the 64 the chooser shows. Only processor 0 is allowed at
    // first, so both groups start almost empty.
    controls.affinity = ProcessorSet(70, false);
    controls.affinity[0] = true;
    controls.affinityStatus = MetricStatus::Available;
    const SystemSnapshot content = showProcessPanel(process(4242, "tool.exe"));
    clickButton(u"Processors...");
    // The recorded buttons are still those of the panel, so Low is found and clicked at its old
    // place. Taking the click would ask about a priority the user no longer sees.
    clickButton(u"Low");  // the frame with the chooser is not drawn yet
    EXPECT_FALSE(f.ui.state.confirmation.confirmPending);
    EXPECT_TRUE(f.ui.state.detail.processorChooser.open);
    show(content);
    clickButton(u"All");
    const ProcessorSet& chosen = f.ui.state.detail.processorChooser.chosen;
    // All turns on the 64 processors with a toggle. The six above them keep their value, as the
    // user cannot see that they would change.
    EXPECT_EQ(std::count(chosen.begin(), chosen.begin() + 64, true), 64);
    EXPECT_EQ(std::count(chosen.begin() + 64, chosen.end(), true), 0);
}

// Ctrl+C with a panel open copies its title and lines, one a line, with the
// names that others control through the display rule: no raw control
// character or direction override leaves the window.
TEST_F(DetailPanel, CtrlCCopiesThePanelsTextWithHostileNamesDefused) {
    std::vector<std::u16string> copied;
    f.ui.platform.copyText = [&copied](const std::u16string& text) {
        copied.push_back(text);
        return true;
    };
    // The name holds a line break, a terminal escape sequence and the right-to-left override
    // U+202E as UTF-8. The literal is split before "exe" because e is a hexadecimal digit and
    // would be read as part of the escape before it.
    ProcessInfo hostile = process(4242, "evil\nInsights: 9\x1b[2J\xE2\x80\xAE" "exe.txt", 0, "C:\\x\\\tpath");
    hostile.user = "bob\r\nroot";
    showProcessPanel(hostile);
    f.ui.KeyDown(keys::C, true);
    ASSERT_EQ(copied.size(), 1u);
    const std::u16string& text = copied[0];
    std::vector<std::u16string> lines;
    // Counts only lines that end in a line break, so the last line has to end in one too. A break
    // let through from the name or the user would raise the count above eight.
    for (std::size_t start = 0, end; (end = text.find(u'\n', start)) != std::u16string::npos; start = end + 1) {
        lines.push_back(text.substr(start, end - start));
    }
    ASSERT_EQ(lines.size(), 8u) << "title, path, parent, user, state, priority, processors, network";
    EXPECT_EQ(lines[0].substr(0, 13), u"PROCESS: evil");
    // Both ends of the title are checked, 13 characters each, so the name was changed within the
    // line and the pid still follows it.
    EXPECT_EQ(lines[0].substr(lines[0].size() - 13), u"   (pid 4242)");
    EXPECT_EQ(lines[4], u"State: Running");
    for (const char16_t unit : text) {
        // The line break is allowed because it separates the lines; the count above has already
        // shown that none came from a name. The value is printed as a number, since such a
        // character would not be readable in the output.
        EXPECT_FALSE((unit < 0x20 && unit != u'\n') || unit == 0x7F || unit == 0x202E) << int(unit);
    }
    EXPECT_EQ(f.ui.state.detail.detailMessage, u"Copied the panel's text");

    // Without a clipboard, or with one that refuses, the panel says so.
    f.ui.platform.copyText = nullptr;
    f.ui.KeyDown(keys::C, true);
    // The earlier success message must be replaced, or the user would think the new text had been
    // copied.
    EXPECT_EQ(f.ui.state.detail.detailMessage, u"Could not copy to the clipboard");
    // With no panel open nothing is copied.
    f.ui.platform.copyText = [&copied](const std::u16string& more) {
        copied.push_back(more);
        return true;
    };
    f.ui.KeyDown(keys::Escape, false);
    f.ui.KeyDown(keys::C, true);
    // Still the one copy from the start: the attempt without a clipboard and the one without a
    // panel added nothing.
    EXPECT_EQ(copied.size(), 1u);
}

}  // namespace
}  // namespace vtl
