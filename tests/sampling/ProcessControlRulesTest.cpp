/*
 * Pins down the rules behind suspending a process and changing its priority or processors. Most
 * tests are tables of inputs with the exact value or text they must give, so a change of wording
 * breaks them. The last one has side effects to watch: a finished control also writes to the
 * logger and to an event queue shared by the whole program, so the test empties that queue first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ActionEventQueue.h"
#include "sampling/ProcessControlRules.h"
#include "tests/support/LogCapture.h"
#include "win/portable/ProcessControlCodes.h"

namespace vtl::sampling {
namespace {

ProcessorSet processors(std::size_t count, std::vector<std::size_t> allowed) {
    ProcessorSet set(count);
    for (const std::size_t i : allowed) set[i] = true;
    return set;
}

// Runs of neighbours are joined, even a run of two: 0, 2, 4, 5 reads "0, 2, 4-5". A full set is
// named by its size instead, and the 72-processor cases go past the width of a 64-bit mask.
TEST(ProcessControlRulesTest, AffinityText) {
    ProcessorSet wide(72, true);
    wide[65] = false;
    const struct {
        ProcessorSet set;
        const char* text;
    } cases[] = {
        {ProcessorSet(16, true), "All 16"},
        {processors(16, {0, 1, 2, 3, 8}), "0-3, 8"},
        {processors(16, {5}), "5"},
        {processors(16, {0, 2, 4, 5}), "0, 2, 4-5"},
        {processors(16, {}), "None"},
        {ProcessorSet(72, true), "All 72"},
        {wide, "0-64, 66-71"},
    };
    for (const auto& c : cases) EXPECT_EQ(affinityText(c.set), c.text);
}

TEST(ProcessControlRulesTest, PriorityClassNamesBothWays) {
    const char* names[] = {"Low", "Below normal", "Normal", "Above normal", "High", "Realtime"};
    // The names stand in the order of kPriorityClasses, whose length bounds the loop, so a class
    // added there needs its name here at the same place.
    for (std::size_t i = 0; i < std::size(kPriorityClasses); ++i) {
        EXPECT_EQ(priorityClassName(kPriorityClasses[i]), names[i]);
        EXPECT_EQ(priorityClassNamed(names[i]), kPriorityClasses[i]);
    }
    EXPECT_EQ(priorityClassNamed("below NORMAL"), PriorityClass::BelowNormal);
    EXPECT_EQ(priorityClassNamed("Idle"), std::nullopt);
    EXPECT_EQ(priorityClassNamed(""), std::nullopt);
}

TEST(ProcessControlRulesTest, WindowsPriorityCodesBothWays) {
    const struct {
        std::uint32_t code;
        PriorityClass priority;
    } cases[] = {{0x40, PriorityClass::Low},          {0x4000, PriorityClass::BelowNormal},
                 {0x20, PriorityClass::Normal},       {0x8000, PriorityClass::AboveNormal},
                 {0x80, PriorityClass::High},         {0x100, PriorityClass::Realtime}};
    // The codes do not rise with the priority: BelowNormal is 0x4000 while Realtime is 0x100. They
    // can be matched one by one but not compared for order.
    for (const auto& c : cases) {
        EXPECT_EQ(win::priorityFromClassCode(c.code), c.priority);
        EXPECT_EQ(win::classCodeFor(c.priority), c.code);
    }
    EXPECT_EQ(win::priorityFromClassCode(0), std::nullopt) << "GetPriorityClass failing";
}

TEST(ProcessControlRulesTest, WindowsMasksOfOneGroup) {
    // The second mask sets the size, the first says which processors are allowed. 0x10F is 0x100 +
    // 0xF, bit 8 and bits 0 to 3, hence "0-3, 8".
    EXPECT_EQ(affinityText(win::processorSetFromMasks(0xFFFF, 0xFFFF)), "All 16");
    EXPECT_EQ(affinityText(win::processorSetFromMasks(0x10F, 0xFFFF)), "0-3, 8");
    EXPECT_EQ(affinityText(win::processorSetFromMasks(~0ull, ~0ull)), "All 64");
    EXPECT_EQ(win::maskFromProcessorSet(processors(16, {0, 1, 2, 3, 8})), 0x10Fu);
    EXPECT_EQ(win::maskFromProcessorSet(processors(16, {})), std::nullopt) << "None is refused";
    // A 65th processor lies in another group, which one mask cannot name.
    EXPECT_EQ(win::maskFromProcessorSet(processors(72, {0, 64})), std::nullopt);
    // A size of 72 is no obstacle in itself: processors 0 and 63 both fit the mask, as its lowest
    // and highest bit.
    EXPECT_EQ(win::maskFromProcessorSet(processors(72, {0, 63})), 0x8000'0000'0000'0001u);
}

TEST(ProcessControlRulesTest, WhichProcessesRefuseWhichControls) {
    // The flags mark, in order, the program's own process, a system-critical one and a kernel
    // thread. They decide, not the name: the nameless pid 9 is still refused. The first flag
    // blocks suspending but leaves changes allowed.
    const struct {
        ControlTarget target;
        const char* suspend;  // empty: allowed
        const char* change;
    } cases[] = {
        {{4242, "tool.exe", false, false, false}, "", ""},
        {{777, "vantrel.exe", true, false, false}, "Vantrel does not suspend itself: its window would stop answering",
         ""},
        {{600, "csrss.exe", false, true, false},
         "csrss.exe (600) is one the system cannot run without, so it is not suspended from here",
         "csrss.exe (600) is one the system cannot run without, so it is not changed from here"},
        {{55, "kworker/0:1", false, false, true}, "kworker/0:1 (55) is a kernel thread, which cannot be suspended",
         "kworker/0:1 (55) is a kernel thread, which cannot be changed"},
        {{9, "", false, true, false}, "<unknown> (9) is one the system cannot run without, so it is not suspended from here",
         "<unknown> (9) is one the system cannot run without, so it is not changed from here"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(suspendRefusal(c.target), c.suspend) << c.target.name;
        EXPECT_EQ(changeRefusal(c.target), c.change) << c.target.name;
    }
}

TEST(ProcessControlRulesTest, SessionCriticalNamesInAnyCase) {
    for (const char* name : {"csrss.exe", "WININIT.EXE", "Winlogon.exe", "lsass.exe", "services.exe", "smss.exe",
                             "dwm.exe"}) {
        EXPECT_TRUE(isSessionCriticalName(name)) << name;
    }
    // The whole name has to match: a missing ".exe", a trailing space or an extra first letter is
    // enough to fail.
    for (const char* name : {"csrss", "csrss.exe ", "explorer.exe", "xcsrss.exe", ""}) {
        EXPECT_FALSE(isSessionCriticalName(name)) << name;
    }
}

// The arguments are the thread count, how many of those are suspended, and whether the states were
// given. One of four gives PartlySuspended, four of four Suspended.
TEST(ProcessControlRulesTest, SuspensionFromThreadStates) {
    EXPECT_EQ(suspensionFromThreads(4, 0, true).value, ProcessSuspension::Running);
    EXPECT_EQ(suspensionFromThreads(4, 1, true).value, ProcessSuspension::PartlySuspended);
    EXPECT_EQ(suspensionFromThreads(4, 4, true).value, ProcessSuspension::Suspended);
    EXPECT_TRUE(suspensionFromThreads(4, 4, true).available());
    // No states given is not "none suspended": the panel then offers both.
    EXPECT_EQ(suspensionFromThreads(4, 0, false).status, MetricStatus::NotSupported);
    EXPECT_EQ(suspensionFromThreads(0, 0, false).status, MetricStatus::NotSupported);
    EXPECT_EQ(suspensionName(ProcessSuspension::PartlySuspended), "Partly suspended");
    EXPECT_EQ(suspensionName(ProcessSuspension::Running), "Running");
}

TEST(ProcessControlRulesTest, ADoneControlIsLoggedAndQueuedAsAnEvent) {
    // The queue is one instance for the whole program, so events left by earlier tests would upset
    // the count and the indexes below.
    ActionEventQueue::instance().drain();
    test::LogCapture log;
    const ActionResult result = controlDone(ControlAction::SetPriority, 4242, "Below normal");
    EXPECT_TRUE(result.success);
    EXPECT_EQ(result.message, "Process 4242 priority set to Below normal");
    EXPECT_EQ(controlDone(ControlAction::Suspend, 7).message, "Process 7 suspended");
    // Taken before the controlDenied calls, so these events come from the two controlDone calls,
    // in call order.
    const std::vector<ActionEvent> events = ActionEventQueue::instance().drain();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].category, "processes");
    EXPECT_EQ(events[0].message, "Process 4242 priority set to Below normal by user action");
    EXPECT_EQ(events[1].message, "Process 7 suspended by user action");
    EXPECT_TRUE(log.contains("INFO processes: Process 7 suspended by user action"));
    EXPECT_EQ(controlDenied(ControlAction::Suspend).message, "Access denied: suspending this process requires elevation");
    EXPECT_TRUE(controlDenied(ControlAction::SetAffinity).requiresElevation);
}

}  // namespace
}  // namespace vtl::sampling
