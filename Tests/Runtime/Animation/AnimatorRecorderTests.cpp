// An Animator's recording: unlimited and ring recording of avatar bytes and controller memory copies, the seek
// that picks the frame to restore, and recording into a buffer that was never prepared.
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Animation/AnimatorRecorder.h"
#include "Tests/Support/Animation/RichControllerConstant.h"
#include "Tests/Support/LogCapture.h"

namespace recorder_test
{
class AnimatorRecorderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The constant lives in the chained block and goes with it, while the memory comes from
        // the heap allocator and must be handed back to it, which TearDown does.
        constant = orvan::test::BuildRichControllerConstant(block);
        memory = stridel::CreateControllerMemory(constant, heap);
        ASSERT_NE(memory, nullptr);
    }
    void TearDown() override { stridel::DestroyControllerMemory(memory, heap); }

    // Each frame's avatar bytes hold its number, and the memory its current state time.
    void RecordFrames(AvatarPlayback& playback, int count, bool withController = true)
    {
        for (int i = 0; i < count; ++i)
        {
            const int32_t avatar[2] = {i, -i};
            // The same memory is changed before every frame, so frames that only kept the pointer
            // would all show the last number.
            memory->m_StateMachineMemory[0]->m_CurrentStatePreviousTime = static_cast<float>(i);
            RecordAnimatorFrame(playback, avatar, sizeof(avatar), withController ? memory : nullptr, 0.1f);
        }
    }

    stridel::memory::ChainedAllocator block{4096, kMemAnimation};
    stridel::memory::HeapAllocator heap{kMemAnimation};
    stridel::ControllerConstant* constant = nullptr;
    stridel::ControllerMemory* memory = nullptr;
};

TEST_F(AnimatorRecorderTest, ARingOfThreeKeepsTheNewestFramesAndSeeksAmongThem)
{
    AvatarPlayback playback(kMemAnimation);
    playback.PrepareRecording(3);
    // Five frames of 0.1 start at time 0. The ring of three keeps frames 2, 3 and 4, at 0.2, 0.3
    // and 0.4.
    RecordFrames(playback, 5);
    ASSERT_EQ(playback.GetFrames().size(), 3u) << "a ring never grows";
    // The oldest frame is found through the start index, because in a ring that has wrapped it
    // need not be the first element.
    const AvatarPlaybackFrame& oldest = playback.GetFrames()[static_cast<size_t>(playback.GetStartIndex())];
    EXPECT_NEAR(oldest.time, 0.2f, 1e-5f);
    EXPECT_NEAR(GetLastRecordedFrameTime(playback), 0.4f, 1e-5f);
    EXPECT_NEAR(GetCurrentRecordedFrameTime(playback), 0.4f, 1e-5f);

    struct Case
    {
        float seek;
        float frame;
        int32_t avatarValue;
    };
    // A seek takes the last frame that is not later than the time asked for: 0.25 gives 0.2. Times
    // outside the recording take the nearest end, so 0.05 gives 0.2 and 1.0 gives 0.4.
    const Case cases[] = {{0.25f, 0.2f, 2}, {0.05f, 0.2f, 2}, {1.0f, 0.4f, 4}, {0.3f, 0.3f, 3}};
    for (const Case& c : cases)
    {
        const void* avatar = nullptr;
        size_t size = 0;
        stridel::ControllerMemory* saved = nullptr;
        EXPECT_NEAR(SeekRecordedFrame(playback, c.seek, &avatar, &size, &saved), c.frame, 1e-5f) << c.seek;
        ASSERT_NE(avatar, nullptr);
        ASSERT_EQ(size, 2 * sizeof(int32_t));
        int32_t values[2];
        // The bytes come back as an untyped pointer, so they are copied out and not read in place
        // as integers.
        std::memcpy(values, avatar, sizeof(values));
        EXPECT_EQ(values[0], c.avatarValue) << c.seek;
        ASSERT_NE(saved, nullptr);
        EXPECT_EQ(saved->m_StateMachineMemory[0]->m_CurrentStatePreviousTime, static_cast<float>(c.avatarValue)) << c.seek;
        EXPECT_TRUE(saved->m_StateMachineMemory[0]->m_RefreshMotions) << "the restored controller binds its motions again";
        // Seeking also moves the current time, while before the first seek it was that of the
        // newest frame.
        EXPECT_NEAR(GetCurrentRecordedFrameTime(playback), c.frame, 1e-5f);
    }
    EXPECT_FALSE(memory->m_StateMachineMemory[0]->m_RefreshMotions) << "the recorded memory itself is untouched";
}

TEST_F(AnimatorRecorderTest, UnlimitedRecordingAppendsAndNullControllersStayNull)
{
    AvatarPlayback playback(kMemAnimation);
    // A frame count of 0 means no limit: frames are appended and the start index stays at 0.
    playback.PrepareRecording(0);
    RecordFrames(playback, 4, false);
    ASSERT_EQ(playback.GetFrames().size(), 4u);
    EXPECT_EQ(playback.GetStartIndex(), 0);
    EXPECT_EQ(playback.GetStopIndex(), 3);
    EXPECT_NEAR(playback.GetFrames()[3].time, 0.3f, 1e-5f);
    // The output starts as a valid pointer, so the null found afterwards must have been written by
    // the seek.
    stridel::ControllerMemory* saved = memory;
    // The avatar outputs may be left out by passing null. Time 0.15 lies between 0.1 and 0.2 and
    // takes the earlier frame.
    EXPECT_NEAR(SeekRecordedFrame(playback, 0.15f, nullptr, nullptr, &saved), 0.1f, 1e-5f);
    EXPECT_EQ(saved, nullptr);

    playback.Clear();
    EXPECT_TRUE(playback.GetFrames().empty());
    // With no frames the seek returns 0, where the two time getters answer -1 for a buffer that
    // holds nothing.
    EXPECT_EQ(SeekRecordedFrame(playback, 0.15f, nullptr, nullptr, &saved), 0.0f);
}

TEST_F(AnimatorRecorderTest, RecordingAnUnpreparedBufferLogsOncePerFrame)
{
    AvatarPlayback playback(kMemAnimation);
    orvan::test::LogCapture log;
    // PrepareRecording was not called, so each of the two frames is dropped with its own message
    // and the buffer stays empty.
    RecordFrames(playback, 2);
    EXPECT_TRUE(playback.GetFrames().empty());
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{kRecordFrameAllocationFailed, kRecordFrameAllocationFailed}));
    EXPECT_EQ(GetCurrentRecordedFrameTime(playback), -1.0f);
    EXPECT_EQ(GetLastRecordedFrameTime(playback), -1.0f);
    // The address of the buffer serves as a marker that no recorded frame could have as its avatar
    // bytes.
    const void* avatar = &playback;
    EXPECT_EQ(SeekRecordedFrame(playback, 1.0f, &avatar, nullptr, nullptr), 0.0f);
    EXPECT_EQ(avatar, &playback) << "no outputs without a frame";
}
}
