/*
 * Checks that the event queue keeps push order, is empty after a drain and loses nothing under
 * concurrent pushes. Both tests use the one queue that instance() returns, so what one leaves
 * behind the other would see: the first expects it empty at its start, the second drains it before
 * its producers begin.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "core/ActionEventQueue.h"

namespace vtl {
namespace {

TEST(ActionEventQueueTest, DrainReturnsEventsInPushOrderAndEmptiesTheQueue) {
    ActionEventQueue& queue = ActionEventQueue::instance();
    EXPECT_TRUE(queue.drain().empty());

    queue.push({0, "processes", "Process 42 terminated by user action"});
    queue.push({1, "services", "Service enumeration requires sufficient privileges"});
    const auto drained = queue.drain();
    ASSERT_EQ(drained.size(), 2u);
    EXPECT_EQ(drained[0].category, "processes");
    EXPECT_EQ(drained[0].message, "Process 42 terminated by user action");
    EXPECT_EQ(drained[1].kind, 1);
    EXPECT_EQ(drained[1].category, "services");
    EXPECT_TRUE(queue.drain().empty());
}

// Two producers push while a third thread drains: nothing is lost, nothing is
// duplicated, and each producer's events keep their order.
TEST(ActionEventQueueTest, ConcurrentProducersAndDrainLoseNothing) {
    ActionEventQueue& queue = ActionEventQueue::instance();
    queue.drain();
    constexpr int kPerProducer = 5000;
    std::atomic<int> finished{0};
    auto producer = [&](const std::string& category) {
        for (int i = 0; i < kPerProducer; ++i) queue.push({0, category, std::to_string(i)});
        ++finished;
    };

    std::vector<ActionEvent> received;
    std::thread ui(producer, "ui");
    std::thread collector(producer, "collect");
    while (finished < 2) {
        for (ActionEvent& event : queue.drain()) received.push_back(std::move(event));
    }
    ui.join();
    collector.join();
    // A producer can push its last events after a drain and raise finished before the loop looks
    // again, so this drain after the joins collects the rest.
    for (ActionEvent& event : queue.drain()) received.push_back(std::move(event));

    ASSERT_EQ(received.size(), 2u * kPerProducer);
    int nextUi = 0;
    int nextCollect = 0;
    for (const ActionEvent& event : received) {
        // Order holds only within one category, so each has its own counter; a lost or repeated
        // event shifts the numbers and fails the comparison.
        int& next = event.category == "ui" ? nextUi : nextCollect;
        EXPECT_EQ(event.message, std::to_string(next));
        ++next;
    }
    EXPECT_EQ(nextUi, kPerProducer);
    EXPECT_EQ(nextCollect, kPerProducer);
}

}  // namespace
}  // namespace vtl
