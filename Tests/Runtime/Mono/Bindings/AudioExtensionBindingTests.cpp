// The managed audio API beyond the plain wrappers: the extension manager's update list and its stop checks, the
// clip's PCM invokers, and the sample provider's managed object with its overflow event and its one release.
#include <gtest/gtest.h>

#include <vector>

#include "Managed/Engine/AudioModule/AudioComponents.h"
#include "Managed/Engine/AudioModule/AudioPlayables.h"
#include "Managed/Engine/AudioModule/AudioSampleProvider.h"
#include "Modules/Audio/Public/AudioBindings.h"
#include "Modules/Audio/Public/AudioSampleProvider.h"
#include "Tests/Runtime/Mono/Bindings/BindingTestFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
namespace engine = Managed::OrvanEngine;
namespace provider = Managed::OrvanEngine::Experimental::Audio;

// The extension manager keeps its list and its stop position in static fields, which carry over
// from one test to the next unless they are reset.
class AudioExtensionBindingTest : public BindingTest
{
protected:
    void TearDown() override
    {
        // Both fields are reset together, since the stop index refers to a position in the list,
        // and before the base fixture is torn down.
        engine::AudioExtensionManager::m_SourceExtensionsToUpdate = nullptr;
        engine::AudioExtensionManager::m_NextStopIndex = 0;
        BindingTest::TearDown();
    }
    // Listed extensions of no source: every one checked is stopped and leaves the list.
    static std::vector<zorbel::Ref<engine::AudioSourceExtension>> ListExtensions(int count)
    {
        std::vector<zorbel::Ref<engine::AudioSourceExtension>> made;
        for (int i = 0; i < count; ++i)
        {
            zorbel::Ref<engine::AudioSourceExtension> extension = zorbel::Allocate<engine::AudioSourceExtension>();
            // An index of -1 marks an extension as unlisted. It is set before the call because
            // adding skips an extension that is already listed, and a zero would name the first
            // slot.
            extension->m_ExtensionManagerUpdateIndex = -1;
            engine::AudioExtensionManager::AddExtensionToManager(extension);
            made.push_back(extension);
        }
        return made;
    }
    // Goes through the accessor, not the field: after a reset the field is null, yet the case of
    // no extensions still expects a count of 0.
    static int32_t Listed() { return engine::AudioExtensionManager::SourceExtensionsToUpdate()->get_Count(); }
};

// The number checked is the count divided by eight, rounded down, plus one, and no more than are
// listed. For 17 extensions that is 2 + 1 = 3, for 7 it is 0 + 1 = 1, and an empty list gives 0.
// The extensions have no source, so each one checked is also stopped, which makes the checks
// countable.
TEST_F(AudioExtensionBindingTest, AnUpdateChecksAnEighthOfTheListedExtensionsPlusOneForStopping)
{
    const struct
    {
        int listed;
        int stopped;
    } cases[] = {{0, 0}, {1, 1}, {7, 1}, {8, 2}, {17, 3}};
    for (const auto& c : cases)
    {
        // Each case starts with a new list and the stop position at zero, so the cases do not
        // affect each other.
        engine::AudioExtensionManager::m_SourceExtensionsToUpdate = nullptr;
        engine::AudioExtensionManager::m_NextStopIndex = 0;
        const auto made = ListExtensions(c.listed);
        ASSERT_EQ(Listed(), c.listed);
        engine::AudioExtensionManager::Update();
        EXPECT_EQ(Listed(), c.listed - c.stopped) << c.listed;
        // Stopped extensions must also have their own index set back to -1; a shorter list alone
        // would not show that.
        int unlisted = 0;
        for (const auto& extension : made)
            unlisted += extension->m_ExtensionManagerUpdateIndex == -1 ? 1 : 0;
        EXPECT_EQ(unlisted, c.stopped) << c.listed;
        // The indices still say where each listed extension is.
        for (int32_t i = 0; i < Listed(); ++i)
            EXPECT_EQ(engine::AudioExtensionManager::SourceExtensionsToUpdate()->get_Item(i)->m_ExtensionManagerUpdateIndex, i);
    }
}

// Removal does not keep the order. With slots 0, 1 and 2 filled, removing slot 0 moves the
// extension from slot 2 there and updates its index, so no other extension has to be renumbered.
TEST_F(AudioExtensionBindingTest, RemovingMovesTheLastExtensionIntoTheSlotAndAnUnlistedOneChangesNothing)
{
    const auto made = ListExtensions(3);
    engine::AudioExtensionManager::RemoveExtensionFromManager(made[0]);
    EXPECT_EQ(made[0]->m_ExtensionManagerUpdateIndex, -1);
    ASSERT_EQ(Listed(), 2);
    EXPECT_EQ(engine::AudioExtensionManager::SourceExtensionsToUpdate()->get_Item(0).Get(), made[2].Get());
    EXPECT_EQ(made[2]->m_ExtensionManagerUpdateIndex, 0);
    // The second removal finds the index at -1 and returns without touching the list. Using a
    // stale index here would take out the extension that now fills slot 0.
    engine::AudioExtensionManager::RemoveExtensionFromManager(made[0]);
    EXPECT_EQ(made[0]->m_ExtensionManagerUpdateIndex, -1);
    EXPECT_EQ(Listed(), 2);
    // Adding a listed extension again keeps it once.
    engine::AudioExtensionManager::AddExtensionToManager(made[1]);
    EXPECT_EQ(Listed(), 2);
}

TEST_F(AudioExtensionBindingTest, ThePCMInvokersRunTheirDelegatesOnlyWhenSet)
{
    zorbel::Ref<engine::AudioClip> clip = zorbel::Allocate<engine::AudioClip>();
    // No delegate is set yet, so both invokers must return quietly.
    clip->InvokePCMReaderCallback_Internal(Managed::System::Array<float>::New(4));
    clip->InvokePCMSetPositionCallback_Internal(7);
    // Static, so that the lambdas below can write to them without capturing anything.
    static int32_t position = 0;
    static int32_t length = 0;
    clip->m_PCMSetPositionCallback = engine::AudioClip::PCMSetPositionCallback::FromLambda([](int32_t p) { position = p; });
    clip->m_PCMReaderCallback = engine::AudioClip::PCMReaderCallback::FromLambda(
        [](zorbel::Ref<Managed::System::Array<float>> data) { length = data->Length(); });
    clip->InvokePCMSetPositionCallback_Internal(7);
    clip->InvokePCMReaderCallback_Internal(Managed::System::Array<float>::New(4));
    EXPECT_EQ(position, 7);
    EXPECT_EQ(length, 4);
}

// The native provider reports what it drops to the managed object bound to it; once disposed (twice), it has no
// managed object any more.
TEST_F(AudioExtensionBindingTest, AnOverflowReachesTheBoundProviderUntilItIsDisposed)
{
    const uint32_t id = RegisterAudioSampleProvider(1, 100);
    zorbel::Ref<provider::AudioSampleProvider> managed = zorbel::Allocate<provider::AudioSampleProvider>();
    // The id is assigned by hand, which ties this managed object to the provider registered above.
    managed->m_Id = id;
    static std::vector<uint32_t> reported;
    // The static list survives a repeated run of the test in the same process, so it is emptied
    // first.
    reported.clear();
    managed->add_sampleFramesOverflow(provider::AudioSampleProvider::SampleFramesHandler::FromLambda(
        [](zorbel::Ref<provider::AudioSampleProvider> from, uint32_t frames) {
            EXPECT_FALSE(zorbel::IsNull(from));
            reported.push_back(frames);
        }));
    // This binds the managed object to the native provider; overflow reports go to it until it is
    // disposed.
    provider::AudioSampleProvider::InternalSetScriptingPtr(id, managed);
    ASSERT_NE(GetSampleFramesOverflowMethod(), nullptr);
    EXPECT_EQ(managed->get_id(), id);
    // This reference lets the test go on using the native provider after the managed object has
    // been disposed.
    AudioSampleProviderRef native;
    ASSERT_TRUE(AcquireAudioSampleProvider(id, native));
    const std::vector<float> samples(130, 1.0f);
    orvan::test::LogCapture log;
    // With one sample per frame, 130 frames are offered and 100 fit, so the remaining 30 are
    // dropped and reported to the handler.
    EXPECT_EQ(native->QueueSampleFrames(samples.data(), 130), 100u);
    EXPECT_EQ(reported, std::vector<uint32_t>{30});
    managed->Dispose();
    // The second call must change nothing: the provider is released once and the id stays 0.
    managed->Dispose();
    EXPECT_EQ(managed->get_id(), 0u);
    // Nothing has read from the full queue, so all 10 frames are dropped. The handler is not told,
    // as the list still holds just the 30 from before, while the log counts two entries over both
    // calls.
    EXPECT_EQ(native->QueueSampleFrames(samples.data(), 10), 0u);
    EXPECT_EQ(reported, std::vector<uint32_t>{30});
    EXPECT_EQ(log.Count(), 2u);
}

TEST_F(AudioExtensionBindingTest, AudioPlayablesAreEqualByHandlePointerAndVersion)
{
    engine::Audio::AudioClipPlayable a{}, b{};
    a.m_Handle.m_Handle.value = 8;
    a.m_Handle.m_Version = 1;
    b = a;
    EXPECT_TRUE(a.Equals(b));
    // The pointer is still the same and only the version differs, so a handle whose pointer has
    // been used again is not taken for the earlier playable.
    b.m_Handle.m_Version = 2;
    EXPECT_FALSE(a.Equals(b));
    EXPECT_EQ(a.GetHandle().m_Handle.value, 8);
}
}
