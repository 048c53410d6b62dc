#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "Runtime/PlayerLoop/PlayerLoopCallbacks.h"
#include "Services/WebRequest/OrvanWebRequestManager.h"

namespace
{
// Finishes after a set number of frames and counts how often it was asked.
struct CountdownItem : WebRequestUpdateItem
{
    explicit CountdownItem(int frames) : framesLeft(frames) {}
    bool UpdateAndCheckFinished() override
    {
        ++asked;
        return --framesLeft <= 0;
    }
    int framesLeft;
    int asked = 0;
};

void RunOneFrame()
{
    PlayerLoopUpdateFunction update = GetPlayerLoopCallbacks().updates[kPlayerLoop_EarlyUpdate_OrvanWebRequestUpdate];
    ASSERT_NE(update, nullptr);
    update();
}

TEST(WebRequestUpdateList, EntriesAddedOffTheMainThreadAreAskedEachFrameUntilTheyFinish)
{
    OrvanWebRequestManager& manager = GetWebRequestManager();
    manager.Initialize();
    ASSERT_EQ(manager.GetUpdateItemCount(), 0u);

    // The first entry finishes in the first frame, so the last one moves into its place: it must
    // still be asked in that frame, and no entry may be asked twice.
    std::vector<CountdownItem> items{CountdownItem(1), CountdownItem(3), CountdownItem(2)};
    std::thread producer([&] {
        for (CountdownItem& item : items)
            EXPECT_TRUE(manager.AddUpdateItem(&item));
    });
    producer.join();
    ASSERT_EQ(manager.GetUpdateItemCount(), 3u);

    const int expectedCounts[] = {2, 1, 0};
    for (int frame = 0; frame < 3; ++frame)
    {
        RunOneFrame();
        EXPECT_EQ(manager.GetUpdateItemCount(), static_cast<size_t>(expectedCounts[frame])) << "frame " << frame;
    }
    EXPECT_EQ(items[0].asked, 1);
    EXPECT_EQ(items[1].asked, 3);
    EXPECT_EQ(items[2].asked, 2);

    CountdownItem removed(5);
    ASSERT_TRUE(manager.AddUpdateItem(&removed));
    EXPECT_TRUE(manager.RemoveUpdateItem(&removed));
    EXPECT_FALSE(manager.RemoveUpdateItem(&removed));
    RunOneFrame();
    EXPECT_EQ(removed.asked, 0);
}

TEST(WebRequestUpdateList, TheLoopSystemGoesWithTheManager)
{
    OrvanWebRequestManager& manager = GetWebRequestManager();
    PlayerLoopUpdateFunction& slot = GetPlayerLoopCallbacks().updates[kPlayerLoop_EarlyUpdate_OrvanWebRequestUpdate];
    manager.Initialize();
    EXPECT_NE(slot, nullptr);
    manager.Shutdown();
    EXPECT_EQ(slot, nullptr);
    manager.Initialize();
    EXPECT_NE(slot, nullptr);
}
}
