/*
 * Runs ProcessStatFiles against the real /proc: a stat file kept open between reads, given up once
 * its process is gone, held within the constructor's budget and dropped by forgetUnseen. The
 * fixture holds one descriptor of /proc, which the read helper passes along with the pid as number
 * and as directory name.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "linux/ProcessStatFiles.h"
#include "linux/portable/ProcPidText.h"

namespace vtl::lnx {
namespace {

// /proc itself, since what matters is how its files behave once their
// process has gone.
class ProcessStatFilesTest : public ::testing::Test {
protected:
    ProcessStatFilesTest() : proc(::open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
    ~ProcessStatFilesTest() override { ::close(proc); }

    // The child does nothing but wait for a signal, so its stat file stays readable until the test
    // kills and reaps it.
    static pid_t startSleepingChild() {
        const pid_t child = ::fork();
        if (child == 0) {
            ::pause();
            ::_exit(0);
        }
        return child;
    }

    int read(ProcessStatFiles& files, pid_t pid, std::string& text) {
        const std::string name = std::to_string(pid);
        return files.read(proc, static_cast<std::uint32_t>(pid), name.c_str(), text);
    }

    int proc;
};

TEST_F(ProcessStatFilesTest, KeptFileReadsTheLivingProcessAndFailsOnceItHasGone) {
    ProcessStatFiles files(8);
    const pid_t child = startSleepingChild();
    std::string text;
    ASSERT_EQ(read(files, child, text), 0);
    EXPECT_EQ(parseProcPidStat(text)->pid, static_cast<std::uint32_t>(child));
    EXPECT_EQ(files.openCount(), 1u);
    files.forgetUnseen();
    ASSERT_EQ(read(files, child, text), 0);  // through the kept file
    EXPECT_EQ(parseProcPidStat(text)->pid, static_cast<std::uint32_t>(child));
    EXPECT_EQ(files.openCount(), 1u);

    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    // The child has been reaped by now; as a zombie it would still have a stat file under /proc.
    EXPECT_NE(read(files, child, text), 0);
    EXPECT_EQ(files.openCount(), 0u);
}

TEST_F(ProcessStatFilesTest, BudgetAndForgetting) {
    ProcessStatFiles files(1);
    std::string text;
    ASSERT_EQ(read(files, ::getpid(), text), 0);
    ASSERT_EQ(read(files, ::getppid(), text), 0);  // read, but not kept: the budget is spent
    EXPECT_EQ(parseProcPidStat(text)->pid, static_cast<std::uint32_t>(::getppid()));
    EXPECT_EQ(files.openCount(), 1u);
    files.forgetUnseen();
    files.forgetUnseen();  // an enumeration that did not read this process
    EXPECT_EQ(files.openCount(), 0u);
    // 1073741823 lies above Linux's highest possible pid limit, 4194304, so no process can have
    // it.
    EXPECT_EQ(read(files, 0x3FFFFFFF, text), ENOENT);
    EXPECT_TRUE(text.empty());
}

}  // namespace
}  // namespace vtl::lnx
