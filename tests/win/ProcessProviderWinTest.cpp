#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/ActionEventQueue.h"
#include "tests/support/LogCapture.h"
#include "win/ProcessProviderWin.h"
#include "win/TextConversion.h"

namespace vtl::win {
namespace {

// Upper bound for each wait on a child, so that one which refuses to end can't hang the test run.
constexpr DWORD kExitWaitMs = 10'000;

std::wstring testDirectory() {
    // Large enough for the longest path Windows supports, so the name isn't cut. The string is
    // then shortened to the length returned, and everything from the last backslash on is dropped.
    std::wstring path(32768, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    path.resize(length);
    return path.substr(0, path.rfind(L'\\'));
}

std::wstring idleChildPath() { return testDirectory() + L"\\vtl_idle_child.exe"; }

// A started child, ended and waited for when the test is done with it.
class ChildProcess {
public:
    explicit ChildProcess(const std::wstring& exePath) {
        std::wstring commandLine = L"\"" + exePath + L"\"";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION info{};
        if (CreateProcessW(exePath.c_str(), commandLine.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                           nullptr, &startup, &info)) {
            thread_ = info.hThread;
            handle_ = info.hProcess;
            pid_ = info.dwProcessId;
        }
    }
    ~ChildProcess() { release(); }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return handle_ != nullptr; }
    std::uint32_t pid() const { return pid_; }
    bool running() const { return WaitForSingleObject(handle_, 0) == WAIT_TIMEOUT; }
    // How often its first thread is suspended, read the one way Win32 offers:
    // suspending it once more and taking that back.
    DWORD suspendCount() const {
        const DWORD previous = SuspendThread(thread_);
        ResumeThread(thread_);
        return previous;
    }

    // Waits for the child to be gone and returns its exit code.
    DWORD waitForExit() {
        // Stays STILL_ACTIVE (259) if the wait runs out, so a caller comparing with the expected
        // exit code fails instead of reading a made-up one.
        DWORD code = STILL_ACTIVE;
        if (WaitForSingleObject(handle_, kExitWaitMs) == WAIT_OBJECT_0) GetExitCodeProcess(handle_, &code);
        return code;
    }

    // Ends the child if it still runs and lets the system forget it.
    void release() {
        if (handle_ == nullptr) return;
        if (WaitForSingleObject(handle_, 0) == WAIT_TIMEOUT) {
            TerminateProcess(handle_, 0);
            WaitForSingleObject(handle_, kExitWaitMs);
        }
        CloseHandle(handle_);
        CloseHandle(thread_);
        handle_ = nullptr;
        thread_ = nullptr;
    }

private:
    HANDLE handle_ = nullptr;
    HANDLE thread_ = nullptr;
    std::uint32_t pid_ = 0;
};

// A directory of the test's own under the temporary folder, removed with
// whatever was copied into it.
class TempDirectory {
public:
    explicit TempDirectory(const std::wstring& name) {
        std::wstring temp(MAX_PATH + 1, L'\0');
        // GetTempPathW returns the length without the terminator, and the path ends in a
        // backslash, so the name can be appended directly. The process id keeps simultaneous runs
        // out of each other's directory.
        temp.resize(GetTempPathW(static_cast<DWORD>(temp.size()), temp.data()));
        path_ = temp + name + L"-" + std::to_wstring(GetCurrentProcessId());
        created_ = CreateDirectoryW(path_.c_str(), nullptr) != FALSE;
    }
    // RemoveDirectoryW removes only empty directories, so the copies go first. A running
    // executable can't be deleted, so a child started from a copy must have ended before this
    // runs.
    ~TempDirectory() {
        for (const std::wstring& file : files_) DeleteFileW(file.c_str());
        if (created_) RemoveDirectoryW(path_.c_str());
    }
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;

    bool created() const { return created_; }
    // Copies `source` in under `fileName`; the full path, empty on failure.
    std::wstring copyIn(const std::wstring& source, const std::wstring& fileName) {
        const std::wstring target = path_ + L"\\" + fileName;
        // TRUE makes the copy fail if the target exists, so only files created here are recorded
        // for deletion.
        if (!CopyFileW(source.c_str(), target.c_str(), TRUE)) return {};
        files_.push_back(target);
        return target;
    }

private:
    std::wstring path_;
    bool created_ = false;
    std::vector<std::wstring> files_;
};

// The result points into the given vector, so it is valid only while that vector lives unchanged;
// null means the pid isn't listed.
const ProcessInfo* findProcess(const std::vector<ProcessInfo>& records, std::uint32_t pid) {
    const auto found = std::find_if(records.begin(), records.end(), [pid](const ProcessInfo& p) { return p.pid == pid; });
    return found == records.end() ? nullptr : &*found;
}

bool listsIdleProcess(const std::vector<ProcessInfo>& records) { return findProcess(records, 0) != nullptr; }

std::unordered_set<std::uint32_t> pidsOf(const std::vector<ProcessInfo>& records) {
    std::unordered_set<std::uint32_t> pids;
    for (const ProcessInfo& record : records) pids.insert(record.pid);
    return pids;
}

// A process as far as the records tell one apart: a reused pid usually comes
// back under another name.
std::string identityOf(const ProcessInfo& record) { return std::to_string(record.pid) + "/" + record.name; }

std::unordered_set<std::string> identitiesOf(const std::vector<ProcessInfo>& records) {
    std::unordered_set<std::string> identities;
    for (const ProcessInfo& record : records) identities.insert(identityOf(record));
    return identities;
}

// Counts the records whose pid and name together weren't seen before. A pid that returns under
// another name counts as new: 812/a.exe and 812/b.exe are two identities.
std::size_t countNew(const std::vector<ProcessInfo>& records, const std::unordered_set<std::string>& before) {
    return static_cast<std::size_t>(std::count_if(records.begin(), records.end(), [&](const ProcessInfo& record) {
        return !before.contains(identityOf(record));
    }));
}

TEST(ProcessProviderWinTest, ListsMeasuresAndTerminatesAChild) {
    test::LogCapture capture(LogLevel::DEBUG);
    // The queue is shared by the whole process, so events left by earlier tests are discarded
    // before this one counts its own.
    ActionEventQueue::instance().drain();
    const std::wstring exePath = idleChildPath();
    ChildProcess child(exePath);
    ASSERT_TRUE(child.started()) << "error " << GetLastError();

    ProcessProviderWin provider;
    const std::vector<ProcessInfo> first = provider.enumerate();
    ASSERT_FALSE(first.empty());
    EXPECT_FALSE(listsIdleProcess(first));
    const ProcessInfo* listed = findProcess(first, child.pid());
    ASSERT_NE(listed, nullptr);
    EXPECT_EQ(listed->name, "vtl_idle_child.exe");
    EXPECT_EQ(listed->imagePath, toUtf8(exePath));
    EXPECT_EQ(listed->parentPid, GetCurrentProcessId());
    EXPECT_EQ(listed->threadCount.status, MetricStatus::Available);
    EXPECT_GE(listed->threadCount.value, 1u);
    EXPECT_TRUE(listed->hasThreads);
    EXPECT_EQ(listed->workingSetBytes.status, MetricStatus::Available);
    EXPECT_GT(listed->workingSetBytes.value, 0u);
    // CPU and I/O are differences between two enumerations, so the first has nothing to measure
    // against. The same fields are expected to be available in the second.
    EXPECT_EQ(listed->cpuPercent.status, MetricStatus::Unavailable);
    EXPECT_EQ(listed->ioReadBytes.status, MetricStatus::Unavailable);
    EXPECT_EQ(listed->ioWriteBytes.status, MetricStatus::Unavailable);
    EXPECT_EQ(listed->gpuPercent.status, MetricStatus::NotSupported);
    const ProcessInfo* self = findProcess(first, GetCurrentProcessId());
    ASSERT_NE(self, nullptr);
    EXPECT_EQ(self->name, "ProcessProviderWinTest.exe");

    const std::vector<ProcessInfo> second = provider.enumerate();
    EXPECT_FALSE(listsIdleProcess(second));
    listed = findProcess(second, child.pid());
    ASSERT_NE(listed, nullptr);
    EXPECT_EQ(listed->cpuPercent.status, MetricStatus::Available);
    EXPECT_GE(listed->cpuPercent.value, 0.0);
    EXPECT_LE(listed->cpuPercent.value, 100.0);
    EXPECT_EQ(listed->ioReadBytes.status, MetricStatus::Available);
    EXPECT_EQ(listed->ioWriteBytes.status, MetricStatus::Available);
    EXPECT_EQ(listed->imagePath, toUtf8(exePath)) << "the cached path reads the same";

    const std::string pid = std::to_string(child.pid());
    // Its pid handed on to a process started a moment later: nothing ends.
    ASSERT_NE(listed->creationTime, 0);
    // Same pid, but a creation time one unit off, which is how a later process under a reused pid
    // would look. The provider must treat the child as gone: no success, no log entry, no event.
    const ActionResult reused = provider.terminate(child.pid(), listed->creationTime + 1);
    EXPECT_FALSE(reused.success);
    EXPECT_FALSE(reused.requiresElevation);
    EXPECT_EQ(reused.message, "Process " + pid + " is no longer running; nothing was terminated");
    EXPECT_EQ(capture.count("INFO processes: Process " + pid + " terminated by user action"), 0u);
    EXPECT_TRUE(ActionEventQueue::instance().drain().empty());
    EXPECT_TRUE(child.running()) << "the child was left alone";

    const ActionResult result = provider.terminate(child.pid(), listed->creationTime);
    EXPECT_TRUE(result.success);
    EXPECT_FALSE(result.requiresElevation);
    EXPECT_EQ(result.message, "Process " + pid + " terminated");
    EXPECT_EQ(capture.count("INFO processes: Process " + pid + " terminated by user action"), 1u);
    const std::vector<ActionEvent> events = ActionEventQueue::instance().drain();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, 0u);
    EXPECT_EQ(events[0].category, "processes");
    EXPECT_EQ(events[0].message, "Process " + pid + " terminated by user action");
    // The code also proves that the provider ended the child, since the helper's own cleanup would
    // leave 0.
    EXPECT_EQ(child.waitForExit(), 1u) << "ended with exit code 1";
    // An open handle keeps the ended process known to the system, so it is closed before the
    // enumeration that must no longer list the child.
    child.release();

    const std::vector<ProcessInfo> third = provider.enumerate();
    EXPECT_FALSE(third.empty());
    EXPECT_EQ(findProcess(third, static_cast<std::uint32_t>(std::stoul(pid))), nullptr);
    EXPECT_FALSE(listsIdleProcess(third));
    // Zero entries are fine where the GPU counters exist; where they don't, three enumerations may
    // log the failure only once.
    EXPECT_LE(capture.count("DEBUG pdh: failed to add counter \\GPU Engine(*)\\Utilization Percentage"), 1u)
        << "the GPU query is set up once, not per enumeration";
}

TEST(ProcessProviderWinTest, TerminatingAMissingProcessTerminatesNothing) {
    test::LogCapture capture(LogLevel::DEBUG);
    ActionEventQueue::instance().drain();
    ProcessProviderWin provider;

    // Starts high, where a pid is unlikely to be in use, and steps down by 4 because Windows pids
    // are multiples of four. The loop ends at the first value not among the listed processes.
    std::uint32_t unusedPid = 0x7FFFFFF0;
    const std::unordered_set<std::uint32_t> running = pidsOf(provider.enumerate());
    ASSERT_FALSE(running.empty());
    while (running.contains(unusedPid)) unusedPid -= 4;

    const ActionResult result = provider.terminate(unusedPid, 0);
    EXPECT_FALSE(result.success);
    EXPECT_FALSE(result.requiresElevation);
    EXPECT_EQ(result.message, "Process " + std::to_string(unusedPid) + " is no longer running; nothing was terminated");
    EXPECT_EQ(capture.count("INFO processes: Process " + std::to_string(unusedPid) + " terminated by user action"),
              0u);
    EXPECT_TRUE(ActionEventQueue::instance().drain().empty());
}

// The panel's controls on a child of the test: suspended (every thread
// waiting as suspended in the next snapshot) and resumed, given a class and
// a processor, each read back; and the refusals that need no child.
TEST(ProcessProviderWinTest, SuspendsResumesAndChangesAChild) {
    ActionEventQueue::instance().drain();
    ProcessProviderWin provider;
    ChildProcess child(idleChildPath());
    ASSERT_TRUE(child.started());
    const std::vector<ProcessInfo> before = provider.enumerate();
    const ProcessInfo* listed = findProcess(before, child.pid());
    ASSERT_NE(listed, nullptr);
    const std::int64_t created = listed->creationTime;
    const std::string id = std::to_string(child.pid());

    EXPECT_EQ(provider.setSuspended(child.pid(), created, true).message, "Process " + id + " suspended");
    EXPECT_EQ(child.suspendCount(), 1u);
    // Once is enough: a second suspension would outlast the one Resume.
    EXPECT_EQ(provider.setSuspended(child.pid(), created, true).message, "Process " + id + " is already suspended");
    EXPECT_EQ(child.suspendCount(), 1u);
    // Windows reports every thread waiting as suspended; Wine reports no
    // thread states, which must read as not known rather than as running.
    const std::vector<ProcessInfo> whileSuspended = provider.enumerate();
    const MetricValue<ProcessSuspension> suspended = findProcess(whileSuspended, child.pid())->suspension;
    if (suspended.available()) {
        EXPECT_EQ(suspended.value, ProcessSuspension::Suspended);
    } else {
        EXPECT_EQ(suspended.status, MetricStatus::NotSupported);
    }
    EXPECT_EQ(provider.setSuspended(child.pid(), created, false).message, "Process " + id + " resumed");
    EXPECT_EQ(child.suspendCount(), 0u);
    const MetricValue<ProcessSuspension> resumed = findProcess(provider.enumerate(), child.pid())->suspension;
    EXPECT_EQ(resumed.status, suspended.status);
    if (resumed.available()) {
        EXPECT_EQ(resumed.value, ProcessSuspension::Running);
    }

    ProcessControls controls = provider.readControls(child.pid(), created);
    EXPECT_EQ(controls.suspendRefusal, "");
    EXPECT_EQ(controls.priority.value, PriorityClass::Normal);
    ASSERT_EQ(controls.affinityStatus, MetricStatus::Available);
    EXPECT_EQ(controls.nice.status, MetricStatus::NotSupported);
    EXPECT_TRUE(provider.setPriority(child.pid(), created, PriorityClass::BelowNormal).success);
    ProcessorSet first(controls.affinity.size());
    first[0] = true;
    EXPECT_EQ(provider.setAffinity(child.pid(), created, first).message, "Process " + id + " processors set to 0");
    controls = provider.readControls(child.pid(), created);
    EXPECT_EQ(controls.priority.value, PriorityClass::BelowNormal);
    EXPECT_EQ(controls.affinity, first);
    EXPECT_FALSE(provider.setAffinity(child.pid(), created, ProcessorSet(first.size())).success) << "none";
    EXPECT_EQ(ActionEventQueue::instance().drain().size(), 4u);

    // The pid with another creation time, and this program itself.
    EXPECT_EQ(provider.setSuspended(child.pid(), created + 1, true).message,
              "Process " + id + " is no longer running; nothing was changed");
    const std::uint32_t self = GetCurrentProcessId();
    const std::vector<ProcessInfo> withSelf = provider.enumerate();
    const ProcessInfo* own = findProcess(withSelf, self);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(provider.setSuspended(self, own->creationTime, true).message,
              "Vantrel does not suspend itself: its window would stop answering");
    EXPECT_EQ(provider.readControls(self, own->creationTime).suspendRefusal,
              "Vantrel does not suspend itself: its window would stop answering");
}

TEST(ProcessProviderWinTest, NonAsciiPathComesBackAsUtf8) {
    // Declared before the child so that it is destroyed after it, even when an assertion ends the
    // test early. The copied executable can be deleted only once the child has ended.
    TempDirectory directory(L"vtl-proc-\u00fc");
    ASSERT_TRUE(directory.created());
    // Mixes accented Latin letters, which take two bytes each in UTF-8, with Chinese characters
    // that take three, and the directory name has one of its own. A conversion through a legacy
    // code page would be likely to lose some of them.
    const std::wstring copy = directory.copyIn(idleChildPath(), L"vtl-\u00e7h\u00efld-\u9032\u7a0b.exe");
    ASSERT_FALSE(copy.empty()) << "error " << GetLastError();
    ChildProcess child(copy);
    ASSERT_TRUE(child.started()) << "error " << GetLastError();

    ProcessProviderWin provider;
    const std::vector<ProcessInfo> records = provider.enumerate();
    const ProcessInfo* listed = findProcess(records, child.pid());
    ASSERT_NE(listed, nullptr);
    const std::string utf8Name = "vtl-\xc3\xa7h\xc3\xafld-\xe9\x80\xb2\xe7\xa8\x8b.exe";
    EXPECT_EQ(listed->name, utf8Name);
    EXPECT_EQ(listed->imagePath, toUtf8(copy));
    // Guards the subtraction below: with a shorter path the unsigned difference would wrap around
    // and substr would throw.
    ASSERT_GE(listed->imagePath.size(), utf8Name.size());
    EXPECT_EQ(listed->imagePath.substr(listed->imagePath.size() - utf8Name.size()), utf8Name);
    EXPECT_NE(listed->imagePath.find("\\vtl-proc-\xc3\xbc-"), std::string::npos) << listed->imagePath;
    child.release();
}

TEST(ProcessProviderWinTest, OpensEachProcessOnceForItsPath) {
    ProcessProviderWin provider;
    const std::vector<ProcessInfo> first = provider.enumerate();
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(provider.imagePathOpens(), first.size());

    // The counter keeps growing over the provider's life, so each step compares the difference:
    // 120 before and 121 after means one process was opened.
    std::uint64_t opens = provider.imagePathOpens();
    const std::vector<ProcessInfo> second = provider.enumerate();
    const std::uint64_t secondOpens = provider.imagePathOpens() - opens;
    // Other processes may start between the two calls, so the expected number is counted from the
    // records and not assumed to be zero.
    EXPECT_EQ(secondOpens, countNew(second, identitiesOf(first)));

    ChildProcess child(idleChildPath());
    ASSERT_TRUE(child.started());
    opens = provider.imagePathOpens();
    const std::vector<ProcessInfo> third = provider.enumerate();
    const std::uint64_t thirdOpens = provider.imagePathOpens() - opens;
    EXPECT_EQ(thirdOpens, countNew(third, identitiesOf(second)));
    // The new child alone guarantees one open; without this, the equality above could hold with
    // zero on both sides.
    EXPECT_GE(thirdOpens, 1u);
    ASSERT_NE(findProcess(third, child.pid()), nullptr);
    EXPECT_FALSE(findProcess(third, child.pid())->imagePath.empty());

    std::printf("process opens: first enumeration %zu of %zu processes; second %llu of %zu; "
                "after starting one child %llu of %zu\n",
                first.size(), first.size(), static_cast<unsigned long long>(secondOpens), second.size(),
                static_cast<unsigned long long>(thirdOpens), third.size());
    // Stores the figure in the test's XML report as well, next to the printed line.
    RecordProperty("secondEnumerationOpens", static_cast<int>(secondOpens));
    child.release();
}

}  // namespace
}  // namespace vtl::win
