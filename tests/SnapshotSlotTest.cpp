/*
 * Publishes immutable snapshots through a slot and reads the latest back, first on one thread and
 * then with a writer racing a reader. Each snapshot has as many process entries as its sequence
 * number, so a mismatch reveals a torn one. Tests on the process-wide instance inherit what
 * earlier ones left there, so those that read it publish first.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "core/SnapshotSlot.h"

namespace vtl {
namespace {

std::shared_ptr<const SystemSnapshot> snapshotWithSequence(std::uint64_t sequence) {
    SystemSnapshot snapshot;
    snapshot.sequence = sequence;
    snapshot.processes.resize(static_cast<std::size_t>(sequence));
    // Moving avoids copying the list, and the const element type keeps every holder from changing
    // it after publication.
    return std::make_shared<const SystemSnapshot>(std::move(snapshot));
}

// A slot of its own: the process-wide one keeps what earlier tests published.
TEST(SnapshotSlotTest, EmptyUntilTheFirstPublication) {
    SnapshotSlot slot;
    EXPECT_EQ(slot.latest(), nullptr);
    slot.publish(snapshotWithSequence(1));
    const auto first = slot.latest();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->sequence, 1u);
}

TEST(SnapshotSlotTest, InstanceIsOneObject) {
    EXPECT_EQ(&SnapshotSlot::instance(), &SnapshotSlot::instance());
}

TEST(SnapshotSlotTest, ReaderKeepsItsSnapshotAcrossLaterPublications) {
    SnapshotSlot& slot = SnapshotSlot::instance();
    slot.publish(snapshotWithSequence(2));
    const auto held = slot.latest();
    slot.publish(snapshotWithSequence(3));
    slot.publish(snapshotWithSequence(4));

    EXPECT_EQ(held->sequence, 2u);
    EXPECT_EQ(held->processes.size(), 2u);
    EXPECT_EQ(slot.latest()->sequence, 4u);
    // The slot holds no copy of its own: the reader and the slot share one object.
    EXPECT_EQ(slot.latest().get(), slot.latest().get());
}

TEST(SnapshotSlotTest, ReplacedSnapshotIsFreedWhenNoReaderHoldsIt) {
    SnapshotSlot& slot = SnapshotSlot::instance();
    slot.publish(snapshotWithSequence(5));
    // The temporary shared_ptr ends with this statement and a weak_ptr owns nothing, so the slot
    // is the only owner left when 6 replaces 5.
    std::weak_ptr<const SystemSnapshot> watched = slot.latest();
    slot.publish(snapshotWithSequence(6));
    EXPECT_TRUE(watched.expired());
}

TEST(SnapshotSlotTest, ConcurrentPublishAndReadSeeWholeSnapshots) {
    SnapshotSlot& slot = SnapshotSlot::instance();
    slot.publish(snapshotWithSequence(9));
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (std::uint64_t sequence = 10; sequence < 400; ++sequence) {
            slot.publish(snapshotWithSequence(sequence));
        }
        done = true;
    });
    std::uint64_t lastSeen = 0;
    // May run zero times if the writer finishes first, so the final check comes after the join.
    // latest() is not null here because 9 was published before the thread started.
    while (!done) {
        const auto snapshot = slot.latest();
        EXPECT_EQ(snapshot->processes.size(), snapshot->sequence);
        EXPECT_GE(snapshot->sequence, lastSeen);
        lastSeen = snapshot->sequence;
    }
    writer.join();
    EXPECT_EQ(slot.latest()->sequence, 399u);
}

}  // namespace
}  // namespace vtl
