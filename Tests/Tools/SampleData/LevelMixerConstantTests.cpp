// The level mixer's constant as the sample-data tool builds it in place: the stored form the engine's writer
// makes of it is the one written by hand for the same mixer, and the runtime accepts and finds what it holds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Modules/Audio/Public/AudioHeapAllocator.h"
#include "Modules/Audio/Public/mixer/AudioMixerConstant.h"
#include "Tests/Support/Audio/MixerConstantBytes.h"
#include "Tests/Support/MemoryStreamTransfers.h"
#include "Tools/SampleData/LevelMixerConstant.h"
#include "Tools/SampleData/LevelMixerObjects.h"

namespace
{
TEST(LevelMixerConstant, IsStoredAsTheHandWrittenMixerAndHoldsItsGroupsAndSnapshots)
{
    audio::memory::HeapAllocator allocator(kMemAudio);
    AudioMixerConstant* constant = orvan::sample::MakeLevelMixerConstant(allocator);
    ASSERT_NE(constant, nullptr);
    EXPECT_TRUE(constant->IsValid());

    orvan::test::mixer::TestMixer expected;
    expected.groups = {{-1, 0, 1}, {0, 2, 3}};
    expected.groupNames = {"Master", "Taps"};
    expected.snapshots = {{"Open", {0.0f, 1.0f, 0.0f, 1.0f}, {}, {}},
        {"Muffled", {0.0f, 1.0f, orvan::sample::kLevelMixerMuffledTapsDecibels, 1.0f}, {}, {}},
        {"Title", {0.0f, 1.0f, 0.0f, 1.0f}, {}, {}}, {"Bright", {0.0f, 1.0f, 0.0f, 1.0f}, {}, {}}};
    orvan::test::MemoryWriteTransfer writer;
    TransferAudioMixerConstant(writer, *constant, allocator);
    EXPECT_EQ(writer.Bytes(), orvan::test::mixer::StoredConstant(expected));

    const struct
    {
        const char* snapshot;
        int32_t index;
    } snapshots[] = {{"Open", 0}, {"Muffled", 1}, {"Title", 2}, {"Bright", 3}, {"Loud", -1}};
    for (const auto& s : snapshots)
        EXPECT_EQ(constant->FindSnapshotIndexByName(s.snapshot), s.index) << s.snapshot;
    EXPECT_EQ(std::string(constant->GetGroupName(1)), "Taps");
    EXPECT_EQ(constant->FindGroupIndexByGUID(orvan::sample::LevelMixerGroupGUID(1)), 1);
    FreeAudioMixerConstant(constant, allocator);
}
}
