// Reads of a group's 16-byte state word while other threads swap it: a reader must only ever see
// a {head, version} pair the word really held, or a group claimed during the read looks complete.
#include <gtest/gtest.h>

#include <sched.h>

#include <atomic>
#include <thread>

#include "Runtime/Jobs/JobGroup.h"

namespace
{
// Built states carry a head and an even version; claimed ones no head and an odd version, as
// for a group whose jobs have moved on and that has no waiters yet.
bool IsPairTheWordHeld(const JobGroupState& state)
{
    return (state.version % 2 == 0) == (state.head != nullptr);
}

TEST(JobGroupStateTest, ReadRacingClaimsAndRebuildsOnlySeesPairsTheWordHeld)
{
    constexpr int kReads = 6000000;
    constexpr uint64_t kMinLives = 100000;
    alignas(16) JobNode jobs{};
    JobGroupState word{&jobs, 0};
    std::atomic<uint64_t> lives{0};
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        for (uint64_t version = 0; !stop.load(std::memory_order_relaxed); version += 2)
        {
            // Published now and then only: a store per swap would contend with the readers' line.
            if (version % 1024 == 0)
                lives.store(version / 2, std::memory_order_relaxed);
            // Claim, then build again: the two swaps a reader must never see half of.
            jobstate::CompareAndSwap(&word, JobGroupState{&jobs, version}, JobGroupState{nullptr, version + 1});
            jobstate::CompareAndSwap(&word, JobGroupState{nullptr, version + 1}, JobGroupState{&jobs, version + 2});
        }
    });

    // Starts once the writer swaps, and keeps reading until it has swapped often enough.
    while (lives.load() == 0)
        sched_yield();
    int mixed = 0;
    bool versionWentBack = false;
    uint64_t lastVersion = 0;
    for (int i = 0; i < kReads || lives.load(std::memory_order_relaxed) < kMinLives; ++i)
    {
        JobGroupState state = jobstate::Load(&word);
        if (!IsPairTheWordHeld(state))
            ++mixed;
        versionWentBack = versionWentBack || state.version < lastVersion;
        lastVersion = state.version;
    }
    stop.store(true);
    writer.join();
    EXPECT_EQ(mixed, 0);
    EXPECT_FALSE(versionWentBack);
}
}
