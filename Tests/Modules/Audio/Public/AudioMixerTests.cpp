/*
 * Checks the mixer's stored constant, its decibel math and the runtime built from the two. Plain
 * cases turn a TestMixer description into bytes and read them back as a constant; the fixture's
 * cases put such a constant into an AudioMixer object, have a runtime built from it, change
 * snapshots, parameters or mute states, step time with the update calls and then look at runtime
 * fields, kit objects, log messages or mixed sound. Sound checks keep one order: make the source,
 * play it, update the manager, then mix through BlockGain, whose running sample count has to stay
 * in step with the cue.
 */
#include "Modules/Audio/Public/AudioMixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Kits/AudioKit/Testing.h"
#include "Modules/Audio/Public/AudioClip.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Modules/Audio/Public/NativeEffect.h"
#include "Modules/Audio/Public/mixer/AudioMixerConstant.h"
#include "Modules/Audio/Public/mixer/AudioMixerRuntime.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/TransformHierarchyWalk.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Modules/Audio/Public/SoundLayerFixture.h"
#include "Tests/Support/AllocationCounter.h"
#include "Tests/Support/Audio/MixerConstantBytes.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/MemoryStreamTransfers.h"
#include "Tests/Support/Objects/GameObjectTestEnvironment.h"
#include "Tests/Support/Objects/StoredRecordTesting.h"

namespace
{
namespace kit = audiokit;
namespace kittest = audiokit::testing;
using orvan::test::soundlayer::SoundManagerTest;
using orvan::test::LogCapture;
using orvan::test::MemoryReadTransfer;
using orvan::test::MemoryWriteTransfer;
using namespace orvan::test::mixer;

// The caller owns the result and gives it back with FreeAudioMixerConstant and the same allocator,
// unless it hands the constant to a mixer as MakeMixer does. Damaged data comes back as a constant
// too: reading without an error and being valid are separate questions.
AudioMixerConstant* ReadConstant(const std::vector<uint8_t>& bytes, audio::memory::HeapAllocator& allocator)
{
    AudioMixerConstant* constant = CreateEmptyAudioMixerConstant(allocator);
    MemoryReadTransfer reader(bytes);
    TransferAudioMixerConstant(reader, *constant, allocator);
    // An EXPECT and not an ASSERT, because the fatal form returns without a value and so compiles
    // only in functions returning void.
    EXPECT_FALSE(reader.HadError());
    return constant;
}

TEST(AudioMixerConstantTest, TheStoredFormReadsAndWritesBackByteForByte)
{
    audio::memory::HeapAllocator allocator(kMemAudio);
    TestMixer mixer = TwoGroupMixer();
    // Types and indices are parallel arrays: entry 0 says that value 2 moves with curve type 5.
    // One pair gives the transitionCount of 1 checked below.
    mixer.snapshots[1].transitionTypes = {5};
    mixer.snapshots[1].transitionIndices = {2};
    // "Mastr" and "Music" take 5 characters and a terminator each, 6 + 6 = 12, a multiple of four,
    // so this round trip needs no padding after the names.
    mixer.groupNames = {"Mastr", "Music"};    // a 12-byte buffer
    const std::vector<uint8_t> bytes = StoredConstant(mixer);
    AudioMixerConstant* constant = ReadConstant(bytes, allocator);

    EXPECT_EQ(constant->groupCount, 2u);
    EXPECT_EQ(constant->groups[1].parentConstantIndex, 0);
    EXPECT_EQ(constant->groups[1].volumeIndex, 2u);
    EXPECT_EQ(constant->snapshotCount, 2u);
    EXPECT_EQ(constant->snapshots[1].values[2], -20.0f);
    EXPECT_EQ(constant->snapshots[1].transitionCount, 1u);
    EXPECT_STREQ(constant->GetGroupName(1), "Music");
    // Two names are stored, so index 2 is the first one past the end and answers null instead of
    // running on behind the buffer.
    EXPECT_EQ(constant->GetGroupName(2), nullptr);
    EXPECT_TRUE(constant->IsValid());

    MemoryWriteTransfer writer;
    TransferAudioMixerConstant(writer, *constant, allocator);
    // Comparing whole byte vectors also covers the fields that have no check of their own above,
    // as well as the order in which they are written.
    EXPECT_EQ(writer.Bytes(), bytes);
    FreeAudioMixerConstant(constant, allocator);
}

TEST(AudioMixerConstantTest, ANameBufferOfFiveBytesIsPaddedWithThreeZeroBytes)
{
    audio::memory::HeapAllocator allocator(kMemAudio);
    TestMixer mixer = TwoGroupMixer();
    mixer.groupNames = {"ab", "c"};    // "ab\0c\0": 5 bytes
    const std::vector<uint8_t> withFive = StoredConstant(mixer);
    mixer.groupNames = {"abcd", "efg"};    // 9 bytes, padded to 12
    const std::vector<uint8_t> withNine = StoredConstant(mixer);
    EXPECT_EQ(withNine.size() - withFive.size(), 4u);
    AudioMixerConstant* constant = ReadConstant(withFive, allocator);
    // The count kept is the 5 bytes in use, not the 8 that the padded buffer takes up in the
    // stream; the names are found by walking terminators inside those 5.
    EXPECT_EQ(constant->groupNameBytes, 5u);
    EXPECT_STREQ(constant->GetGroupName(1), "c");
    FreeAudioMixerConstant(constant, allocator);
}

// Names are compared by hash, not by their text, so two names with one hash cannot be told apart
// and order decides between them.
TEST(AudioMixerConstantTest, LookupsAnswerTheFirstMatchOrMinusOne)
{
    audio::memory::HeapAllocator allocator(kMemAudio);
    TestMixer mixer = TwoGroupMixer();
    // "plumless" and "buckeroo" share one CRC-32: the lower index answers for both.
    mixer.snapshots = {{"plumless", {0, 1, 0, 1}, {}, {}}, {"buckeroo", {0, 1, 0, 1}, {}, {}}};
    // The rest rests on this collision. If the hash function changed, the lookup of "buckeroo"
    // would answer 1, and this line would show why.
    ASSERT_EQ(MixerNameHash("plumless"), MixerNameHash("buckeroo"));
    AudioMixerConstant* constant = ReadConstant(StoredConstant(mixer), allocator);
    EXPECT_EQ(constant->FindSnapshotIndexByName("buckeroo"), 0);
    EXPECT_EQ(constant->FindSnapshotIndexByName("Other"), -1);
    EXPECT_EQ(constant->FindExposedParameterIndex("MusicVolume"), 0);
    EXPECT_EQ(constant->FindExposedParameterIndex("Nothing"), -1);
    EXPECT_EQ(constant->FindGroupIndexByGUID(GroupGUID(1)), 1);
    // A default GUID belongs to neither group, so it counts as not found and does not fall back to
    // the master group at index 0.
    EXPECT_EQ(constant->FindGroupIndexByGUID(GUID{}), -1);
    FreeAudioMixerConstant(constant, allocator);
}

TEST(AudioMixerConstantTest, DataThatWouldSendTheRuntimeOutsideItsArraysIsInvalid)
{
    audio::memory::HeapAllocator allocator(kMemAudio);
    // Each entry breaks one thing in a mixer that is otherwise sound, so a failure points at one
    // rule of IsValid. The lambdas capture nothing, which lets them convert to the plain function
    // pointer.
    struct Case
    {
        const char* what;
        void (*breakIt)(TestMixer&);
    } cases[] = {
        {"value index past the values", [](TestMixer& m) { m.groups[1].volumeIndex = 4; }},
        {"parent out of range", [](TestMixer& m) { m.groups[1].parent = 5; }},
        {"group its own parent", [](TestMixer& m) { m.groups[1].parent = 1; }},
        {"snapshots of different sizes", [](TestMixer& m) { m.snapshots[1].values.pop_back(); }},
        {"a group without a name", [](TestMixer& m) { m.groupNames.pop_back(); }},
        {"exposed index past the values", [](TestMixer& m) { m.exposedIndices[0] = 9; }},
        {"transition index past the values", [](TestMixer& m) {
             // The snapshot holds four values, 0 to 3, so index 4 is the first outside. Type and
             // index are set together to keep the pair of arrays equally long, leaving the range
             // as the one thing wrong.
             m.snapshots[0].transitionTypes = {1};
             m.snapshots[0].transitionIndices = {4};
         }},
        {"no snapshot", [](TestMixer& m) { m.snapshots.clear(); }},
        // The later array of a pair sets the count: a third group made of defaults, with no parent.
        {"more group GUIDs than groups", [](TestMixer& m) { m.extraGroupGUIDs = 1; }},
    };
    for (const Case& c : cases)
    {
        // Built anew for each case, so that the damage of one does not carry over into the next
        // and hide a check that is missing.
        TestMixer mixer = TwoGroupMixer();
        c.breakIt(mixer);
        AudioMixerConstant* constant = ReadConstant(StoredConstant(mixer), allocator);
        // ReadConstant has already expected the read to succeed, so the refusal has to come from
        // IsValid and not from the stream.
        EXPECT_FALSE(constant->IsValid()) << c.what;
        FreeAudioMixerConstant(constant, allocator);
    }
}

// Damaged data may store more snapshots than snapshot GUIDs: the GUIDs set the count, and the snapshots past it,
// never read, own no arrays, so freeing the constant frees all it holds (the sanitizer build checks the rest).
TEST(AudioMixerConstantTest, SnapshotsPastTheCountOfTheirGUIDsOwnNothing)
{
    audio::memory::HeapAllocator allocator(kMemAudio);
    TestMixer mixer = TwoGroupMixer();
    // Two snapshots are stored with one GUID. The count becomes 1, yet element 1 of the array
    // still exists and may be looked at below; its values pointer has to be null, as nothing loops
    // over it to free it.
    mixer.missingSnapshotGUIDs = 1;
    AudioMixerConstant* constant = ReadConstant(StoredConstant(mixer), allocator);
    EXPECT_EQ(constant->snapshotCount, 1u);
    EXPECT_EQ(constant->snapshots[0].values[2], 0.0f);
    EXPECT_EQ(constant->snapshots[1].values.Get(), nullptr);
    FreeAudioMixerConstant(constant, allocator);
}

TEST(AudioMixerGainTest, DecibelsBecomeGainsThroughTheFastExponential)
{
    // -80 dB is the floor: from there down the gain is exactly 0, not merely small, so silence can
    // be tested by equality. Just above it the curve is still in force: -79.9 dB gives 10^(-79.9 /
    // 20) = 10^-3.995, about 1.0116e-4.
    EXPECT_EQ(MixerDecibelToGain(-80.0f), 0.0f);
    EXPECT_EQ(MixerDecibelToGain(-120.0f), 0.0f);
    EXPECT_GT(MixerDecibelToGain(-79.9f), 0.0f);
    EXPECT_NEAR(MixerDecibelToGain(-79.9f), 1.0116e-4f, 2e-6f);
    EXPECT_EQ(MixerDecibelToGain(0.0f), 1.0f);
    EXPECT_NEAR(MixerDecibelToGain(-6.0206f), 0.5f, 1e-5f);
    // The wider tolerance of 0.002 leaves room for the approximation, which need not hit 0.1
    // exactly. Checks further down therefore compare with MixerDecibelToGain(-20) and not with a
    // literal 0.1.
    EXPECT_NEAR(MixerDecibelToGain(-20.0f), 0.1f, 0.002f);
    // A power ratio divides the decibels by 10 instead of 20, so -80 dB is 10^-8, and here the
    // floor does not turn it into 0.
    EXPECT_NEAR(MixerDecibelToPowerRatio(-80.0f), 1e-8f, 1e-9f);
}

// A mixer with a source on a live game object playing the fixture's first cue into "Music".
class AudioMixerTest : public SoundManagerTest
{
protected:
    void SetUp() override
    {
        SoundManagerTest::SetUp();
        EnsureGameObjectSystemStarted();
        // The installed walk is global state. It is remembered before being replaced so that
        // TearDown can put it back for tests that run later.
        m_PreviousWalk = GetTransformHierarchyWalk();
        InstallTransformHierarchyWalk();
    }
    void TearDown() override
    {
        if (m_Object != nullptr)
        {
            // Components go from the last to the first, which leaves the transform, inserted
            // first, until the end. Each is taken out of the container and loses its owner before
            // it is deleted, so the game object is not left with an entry for a dead component.
            while (m_Object->GetComponentCount() > 0)
            {
                Orvan::Component& component = m_Object->GetComponentAt(m_Object->GetComponentCount() - 1);
                m_Object->GetComponentContainerInternal().pop_back();
                ComponentAccess::SetGameObjectInternal(component, nullptr);
                DeleteObject(&component);
            }
            DeleteObject(m_Object);
            // Deleted after the source that plays it, and the whole game object goes before the
            // groups and mixers in m_Objects that the source is routed to.
            DeleteObject(m_AudioClip);
        }
        // Make puts new objects at the front, so this deletes the newest first: groups and
        // snapshots go before the mixer they were made for.
        for (Object* object : m_Objects)
            DeleteObject(object);
        SetTransformHierarchyWalk(m_PreviousWalk);
        SoundManagerTest::TearDown();
    }
    // The object belongs to the fixture, which deletes it in TearDown; a test must not delete it
    // itself.
    template<class T>
    T* Make(const char* name)
    {
        T* object = CreateObject<T>(kMemResource);
        object->Reset();
        object->SetName(name);
        m_Objects.insert(m_Objects.begin(), object);
        return object;
    }
    // Builds a loaded mixer without a runtime; that comes later through EnsureRuntime or through
    // use. The description needs at least one snapshot, since the first one listed becomes the
    // start snapshot.
    AudioMixer* MakeMixer(const TestMixer& description, bool enableSuspend = false)
    {
        AudioMixer* mixer = Make<AudioMixer>("Mixer");
        mixer->SetEnableSuspend(enableSuspend);
        // Read with the mixer's own allocator because the mixer owns the constant from here on and
        // frees it when it is unloaded.
        mixer->SetConstant(ReadConstant(StoredConstant(description), mixer->GetAllocator()));
        for (const TestSnapshot& s : description.snapshots)
        {
            // The object carries the name stored in the constant, and that name is what ties the
            // two together when a transition is asked for.
            AudioMixerSnapshot* snapshot = Make<AudioMixerSnapshot>(s.name.c_str());
            snapshot->SetAudioMixer(mixer->GetInstanceID());
            mixer->GetSnapshots().push_back(snapshot->GetInstanceID());
            // The list grows over all mixers of a test. With two groups of two snapshots, indices
            // 0 and 1 belong to the first mixer made and 2 and 3 to the second.
            m_Snapshots.push_back(snapshot);
        }
        mixer->SetStartSnapshot(mixer->GetSnapshots()[0]);
        mixer->AwakeAfterLoad(kDefaultAwakeFromLoad);
        return mixer;
    }
    // The link to the constant is the GUID alone, so an index past the mixer's groups gives a
    // group object that the mixer cannot find. Some tests do that on purpose.
    AudioMixerGroup* MakeGroup(AudioMixer& mixer, uint32_t index)
    {
        AudioMixerGroup* group = Make<AudioMixerGroup>("Group");
        group->SetAudioMixer(mixer.GetInstanceID());
        group->SetGroupID(GroupGUID(index));
        return group;
    }
    // Call it at most once in a test: the members hold a single object, source and clip, and
    // TearDown deletes just those. With a null output the source keeps its default routing.
    void MakeSource(AudioMixerGroup* output)
    {
        m_Object = CreateObject<GameObject>();
        m_Object->Reset();
        auto* transform = CreateObject<Transform>();
        transform->Reset();
        // The transform is in place before the object wakes, and the source is appended before
        // Activate, so that activation reaches the source as well.
        m_Object->InsertTransformFirst(*transform);
        m_Object->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        transform->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        m_Source = CreateObject<AudioSource>();
        m_Source->Reset();
        m_Object->AppendComponent(*m_Source);
        m_Object->Activate();
        m_AudioClip = CreateObject<AudioClip>(kMemResource);
        m_AudioClip->SetResource(m_First);
        m_AudioClip->SetChannels(1);
        m_AudioClip->AwakeAfterLoad(kDefaultAwakeFromLoad);
        m_Source->SetAudioClip(m_AudioClip);
        // Looping keeps the cue sounding however many blocks a test mixes.
        m_Source->SetLoop(true);
        if (output != nullptr)
            m_Source->SetOutputAudioMixerGroup(output->GetInstanceID());
    }
    // The left channel of the next block, divided by what the cue gives at the centre without a mixer.
    float BlockGain()
    {
        // Rebuilds what the cue should be, a ramp of 0, 100, ... 9900 that repeats after 100
        // samples, scaled to float and by sqrt(0.5) for the centre position. The gain is output
        // over reference at the loudest sample of the block, where rounding matters least: 9900 /
        // 32768 * 0.7071 is about 0.2136, so an output of 0.0214 means a gain of 0.1.
        unsigned int length = 0;
        m_System->getDSPBufferSize(&length, nullptr);
        std::vector<float> out;
        EXPECT_EQ(kittest::MixBlocks(m_System, 1, &out), kit::OK);
        float best = 0.0f, reference = 0.0f;
        // The output interleaves two channels, so there are half as many frames as samples and
        // frame * 2 picks the left one.
        for (size_t frame = 0; frame < out.size() / 2; ++frame)
        {
            const float cue = static_cast<float>(static_cast<int16_t>(((m_Played + frame) % 100) * 100)) / 32768.0f * std::sqrt(0.5f);
            if (std::fabs(cue) > std::fabs(reference))
            {
                reference = cue;
                best = out[frame * 2];
            }
        }
        // The next call continues the ramp where this block ended. Blocks mixed some other way
        // while the cue plays would shift the reference and spoil every later ratio.
        m_Played += length;
        return reference != 0.0f ? best / reference : 0.0f;
    }
    // Fader states are indexed like the constant's groups, and 1 is "Music" in the two-group
    // mixer.
    float MusicTargetGain(AudioMixer& mixer) { return mixer.GetRuntime()->vuFaderStates[1].targetGain; }

    std::vector<Object*> m_Objects;
    std::vector<AudioMixerSnapshot*> m_Snapshots;
    GameObject* m_Object = nullptr;
    AudioSource* m_Source = nullptr;
    AudioClip* m_AudioClip = nullptr;
    const TransformHierarchyWalk* m_PreviousWalk = nullptr;
    size_t m_Played = 0;
};

TEST_F(AudioMixerTest, ASnapshotTransitionMovesTheGroupVolumeAndTheSoundFollows)
{
    AudioMixer* mixer = MakeMixer(TwoGroupMixer());
    MakeSource(MakeGroup(*mixer, 1));
    m_Source->Play(0.0);
    // Nothing here asks for a runtime directly. It exists after this update because a source plays
    // into one of the mixer's groups.
    m_Manager->Update();
    ASSERT_NE(mixer->GetRuntime(), nullptr);
    // The first block is mixed but its ratio ignored, so that the check below sees a settled gain.
    // The call is still needed for the sample count.
    BlockGain();
    EXPECT_NEAR(BlockGain(), 1.0f, 1e-4f);

    // Half of a two-second transition in dB: -10 dB, a gain of about 0.316.
    mixer->TransitionToSnapshot(m_Snapshots[1], 2.0f);
    // One second of two puts the progress at 0.5, and value 2 goes from 0 to -20, so it stands at
    // -10. Blending gains instead of decibels would give about 0.55 rather than 0.316.
    UpdateMixer(*mixer, 1.0f);
    EXPECT_NEAR(mixer->GetRuntime()->currentValues[2], -10.0f, 1e-5f);
    const float gain = MixerDecibelToGain(-10.0f);
    EXPECT_EQ(MusicTargetGain(*mixer), gain);
    BlockGain();    // the fader ramps to its new gain over one block
    EXPECT_NEAR(BlockGain(), gain, 1e-4f);

    // The second half brings the progress to 1 and the value to -20 dB. Again one block is spent
    // on the ramp before measuring.
    UpdateMixer(*mixer, 1.0f);
    BlockGain();
    EXPECT_NEAR(BlockGain(), MixerDecibelToGain(-20.0f), 1e-4f);
}

TEST_F(AudioMixerTest, TransitionsAdvanceByTheirTimeAlongEachCurve)
{
    TestMixer description = TwoGroupMixer();
    // Quiet moves value 2 with jump at end and value 0 with smoothstep.
    description.snapshots[1].values[0] = -8.0f;
    description.snapshots[1].transitionTypes = {5, 1};
    description.snapshots[1].transitionIndices = {2, 0};
    AudioMixer* mixer = MakeMixer(description);
    ASSERT_TRUE(mixer->EnsureRuntime());
    AudioMixerRuntime& runtime = *mixer->GetRuntime();
    // A progress of 1 means at rest: the runtime starts as if a transition to the start snapshot
    // had just ended.
    EXPECT_EQ(runtime.transitionProgress, 1.0f);

    mixer->TransitionToSnapshot(m_Snapshots[1], 2.0f);
    // Expected values after each step of 0.5 s, a quarter of the two seconds. Smoothstep is 3t² -
    // 2t³: at 0.25 it is 0.1875 - 0.03125 = 0.15625, so value 0 stands at -1.25, and at 0.75 it is
    // 0.84375, or -6.75. The jump curve stays at 0 until the progress reaches 1.
    struct Step
    {
        float progress;
        float jumpAtEnd;
        float smooth;
    } steps[] = {{0.25f, 0.0f, -8.0f * 0.15625f}, {0.5f, 0.0f, -4.0f}, {0.75f, 0.0f, -8.0f * 0.84375f}, {1.0f, -20.0f, -8.0f}};
    for (const Step& step : steps)
    {
        UpdateMixer(*mixer, 0.5f);
        EXPECT_FLOAT_EQ(runtime.transitionProgress, step.progress);
        EXPECT_FLOAT_EQ(runtime.currentValues[2], step.jumpAtEnd) << step.progress;
        EXPECT_FLOAT_EQ(runtime.currentValues[0], step.smooth) << step.progress;
    }

    // Back to Loud over 2 s; asking again for Loud on the way changes only the speed.
    mixer->TransitionToSnapshot(m_Snapshots[0], 2.0f);
    UpdateMixer(*mixer, 0.5f);
    // The first 0.5 s at 2 s made 0.25, and the next 0.5 s at 1 s adds 0.5, which gives the 0.75
    // below. Starting over would have shown 0.5.
    mixer->TransitionToSnapshot(m_Snapshots[0], 1.0f);
    UpdateMixer(*mixer, 0.5f);
    EXPECT_FLOAT_EQ(runtime.transitionProgress, 0.75f);
    // A transition time of 0 lands at once.
    mixer->TransitionToSnapshot(m_Snapshots[1], 0.0f);
    // Even a step of no time finishes it, so a zero duration must not end up as a division of 0 by
    // 0.
    UpdateMixer(*mixer, 0.0f);
    EXPECT_EQ(runtime.currentValues[2], -20.0f);
}

TEST_F(AudioMixerTest, AnExposedOverrideWinsUntilItIsCleared)
{
    AudioMixer* mixer = MakeMixer(TwoGroupMixer());
    LogCapture log;
    EXPECT_TRUE(mixer->SetExposedParameter("MusicVolume", -6.0f));
    UpdateMixer(*mixer, 0.0f);
    // Without the override this would bring value 2 to -20. The transition still takes place
    // underneath, which is why clearing the override later reveals -20 and not the 0 of the first
    // snapshot.
    mixer->TransitionToSnapshot(m_Snapshots[1], 0.0f);
    UpdateMixer(*mixer, 0.0f);
    EXPECT_EQ(mixer->GetRuntime()->currentValues[2], -6.0f);
    EXPECT_TRUE(mixer->ClearExposedParameter("MusicVolume"));
    // Setting and clearing take effect in the next update, so the value is read after one.
    UpdateMixer(*mixer, 0.0f);
    EXPECT_EQ(mixer->GetRuntime()->currentValues[2], -20.0f);
    EXPECT_FALSE(mixer->SetExposedParameter("Nope", 1.0f));
    EXPECT_TRUE(log.HasMessage("Exposed name does not exist: Nope"));
}

TEST_F(AudioMixerTest, AMissingSnapshotNameFallsBackToTheFirstSnapshot)
{
    AudioMixer* mixer = MakeMixer(TwoGroupMixer());
    // It names this mixer as its owner, but no snapshot in the constant has its name, so the
    // search by name fails.
    AudioMixerSnapshot* stranger = Make<AudioMixerSnapshot>("Elsewhere");
    stranger->SetAudioMixer(mixer->GetInstanceID());
    // Moves away from snapshot 0 first. Otherwise the fallback to 0 could not be told from a
    // request that did nothing.
    mixer->TransitionToSnapshot(m_Snapshots[1], 0.0f);
    UpdateMixer(*mixer, 0.0f);
    LogCapture log;
    mixer->TransitionToSnapshot(stranger, 0.0f);
    UpdateMixer(*mixer, 0.0f);
    EXPECT_TRUE(log.HasMessage("Snapshot name does not exist: Elsewhere"));
    EXPECT_EQ(mixer->GetRuntime()->targetSnapshot, 0);
    EXPECT_EQ(mixer->GetRuntime()->currentValues[2], 0.0f);
}

TEST_F(AudioMixerTest, AStartSnapshotThatIsGoneBecomesTheFirstListed)
{
    AudioMixer* mixer = MakeMixer(TwoGroupMixer());
    // An ID that is not in the mixer's list. With snapshots listed, the check picks the first;
    // with the list empty there is nothing to pick and the start becomes 0, no object.
    mixer->SetStartSnapshot(123456);
    mixer->CheckConsistency();
    EXPECT_EQ(mixer->GetStartSnapshot(), m_Snapshots[0]->GetInstanceID());
    mixer->GetSnapshots().clear();
    mixer->SetStartSnapshot(123456);
    mixer->CheckConsistency();
    EXPECT_EQ(mixer->GetStartSnapshot(), 0);
}

TEST_F(AudioMixerTest, UnderASoloOnlyTheSoloedSubtreeReachesItsOwnGroup)
{
    TestMixer description = TwoGroupMixer();
    // Drums and Fx reuse value indices 2 and 3 of Music, so the snapshots need no further values.
    // Groups may share an index.
    description.groups.push_back({1, 2, 3, true, true});    // "Drums" under Music: muted but soloed
    description.groups.push_back({0, 2, 3});                // "Fx" under the master
    description.groupNames = {"Master", "Music", "Drums", "Fx"};
    AudioMixer* mixer = MakeMixer(description);
    ASSERT_TRUE(mixer->EnsureRuntime());
    AudioMixerRuntime& runtime = *mixer->GetRuntime();
    // Solo beats the group's own mute, so Drums is the one left open. Its parents count as muted
    // as well: sources sent straight to Music or the master fall silent, while Drums still passes
    // through them.
    const bool muted[] = {true, true, false, true};
    for (uint32_t g = 0; g < 4; ++g)
    {
        EXPECT_EQ(runtime.groupMutedFlags[g] != 0, muted[g]) << g;
        // Muting works by routing: asked for a muted group, the mixer hands out the one mute
        // channel group in place of the group's own.
        EXPECT_EQ(mixer->GetGroupChannelGroup(GroupGUID(g)), muted[g] ? runtime.muteChannelGroup : runtime.groupChannelGroups[g]);
    }
    EXPECT_EQ(mixer->GetGroupChannelGroup(GUID{}), nullptr);
}

TEST_F(AudioMixerTest, AMutedGroupSilencesTheSourcesSentToIt)
{
    TestMixer description = TwoGroupMixer();
    description.groups[1].mute = true;
    AudioMixer* mixer = MakeMixer(description);
    MakeSource(MakeGroup(*mixer, 1));
    m_Source->Play(0.0);
    m_Manager->Update();
    // Exactly 0, not nearly: the sound is led away rather than turned down.
    EXPECT_EQ(BlockGain(), 0.0f);
}

TEST_F(AudioMixerTest, ASuspendableMixerSleepsUntilSomethingPlaysIntoIt)
{
    AudioMixer* mixer = MakeMixer(TwoGroupMixer(), true);
    ASSERT_TRUE(mixer->EnsureRuntime());
    kit::DSP* head = nullptr;
    ASSERT_EQ(mixer->GetRuntime()->groupChannelGroups[0]->getDSPHead(&head), kit::OK);
    // Starts as the opposite of what is expected, so a query that wrote nothing could not pass for
    // a sleeping mixer.
    bool active = true;
    head->getActive(&active);
    EXPECT_FALSE(active);
    // -1 marks the sleeping state. A count of 0 or more belongs to a mixer that is awake.
    EXPECT_EQ(mixer->GetRuntime()->vuFaderStates[0].suspendCountdown, -1);

    MakeSource(MakeGroup(*mixer, 1));
    m_Source->Play(0.0);
    m_Manager->Update();
    head->getActive(&active);
    EXPECT_TRUE(active);
    BlockGain();
    EXPECT_NEAR(BlockGain(), 1.0f, 1e-4f);
}

TEST_F(AudioMixerTest, WithoutAUsableConstantEveryNeedPostsMixerIsNotInitialized)
{
    TestMixer description = TwoGroupMixer();
    // Far past the four values, so the constant is refused and no runtime can be built from it.
    description.groups[1].volumeIndex = 40;
    AudioMixer* mixer = MakeMixer(description);
    LogCapture log;
    mixer->TransitionToSnapshot(m_Snapshots[1], 1.0f);
    UpdateMixer(*mixer, 0.1f);
    EXPECT_EQ(mixer->GetRuntime(), nullptr);
    // One error from the transition and one from the update: each call that needs the runtime
    // reports for itself.
    EXPECT_EQ(log.CountOfType(LogType_Error), 2u);
    EXPECT_TRUE(log.HasMessage("Mixer is not initialized"));

    // With audio disabled nothing is built and nothing is said.
    m_Manager->SetDisableAudio(true);
    AudioMixer* other = MakeMixer(TwoGroupMixer());
    // The last snapshot in the list belongs to the mixer just made. The error count further down
    // has to stay at the 2 from before.
    other->TransitionToSnapshot(m_Snapshots.back(), 1.0f);
    UpdateMixer(*other, 0.1f);
    EXPECT_EQ(other->GetRuntime(), nullptr);
    EXPECT_EQ(log.CountOfType(LogType_Error), 2u);
    m_Manager->SetDisableAudio(false);
}

TEST_F(AudioMixerTest, TheMixerAssetRoundTripsThroughBothReads)
{
    AudioMixer* mixer = MakeMixer(TwoGroupMixer());
    mixer->SetSuspendThreshold(-60.0f);
    mixer->SetUpdateMode(1);
    orvan::test::CreatedObjects<AudioMixer> copies;
    const std::vector<uint8_t> bytes = orvan::test::ExpectRoundTrips(*mixer, copies, "AudioMixer");
    // The constant is stored inside the asset, so the asset must be larger than the constant
    // alone; an asset that left it out would fail here.
    EXPECT_GT(bytes.size(), StoredConstant(TwoGroupMixer()).size());
    const std::vector<std::string> fields = orvan::test::TopLevelFieldNames(orvan::test::OwnTypeTree(*mixer, "AudioMixer"));
    // The order counts too, since the vectors are compared element by element and the stored form
    // follows this order.
    const std::vector<std::string> expected = {"m_Name",          "m_OutputGroup",      "m_MasterGroup",   "m_Snapshots",
                                               "m_StartSnapshot", "m_SuspendThreshold", "m_EnableSuspend", "m_UpdateMode",
                                               "m_MixerConstant"};
    EXPECT_EQ(fields, expected);
}

TEST_F(AudioMixerTest, AnEmbeddedFaderTakesTheGroupVolumeAtItsPlaceInTheChain)
{
    TestMixer description = TwoGroupMixer();
    // Type -2 on group 1 is a fader within the effect chain. The flag that applies the volume
    // moves to it from the fader at the group's end.
    description.effects = {{-2, 1}};
    AudioMixer* mixer = MakeMixer(description);
    MakeSource(MakeGroup(*mixer, 1));
    m_Source->Play(0.0);
    m_Manager->Update();
    AudioMixerRuntime& runtime = *mixer->GetRuntime();
    EXPECT_NE(runtime.embeddedFaderStates[1].flags & kFaderApplyGain, 0u);
    EXPECT_EQ(runtime.vuFaderStates[1].flags & kFaderApplyGain, 0u);
    ASSERT_NE(runtime.effects[0].unit, nullptr);

    mixer->TransitionToSnapshot(m_Snapshots[1], 0.0f);
    UpdateMixer(*mixer, 0.0f);
    EXPECT_EQ(runtime.embeddedFaderStates[1].targetGain, MixerDecibelToGain(-20.0f));
    EXPECT_EQ(runtime.vuFaderStates[1].targetGain, 0.0f) << "the group's end fader no longer applies the volume";
    BlockGain();
    // The volume must act once: -20 dB gives about 0.1, while both faders applying it would give
    // 0.01. The end fader's target of 0 has no effect on the sound because its flag is off.
    EXPECT_NEAR(BlockGain(), MixerDecibelToGain(-20.0f), 1e-4f);
}

// A send at -80 dB is bypassed (a real effect would be too); raising its level brings it back on the next update.
TEST_F(AudioMixerTest, ASendIsBypassedAtSilenceAndSharesItsReceiversBuffer)
{
    TestMixer description = TwoGroupMixer();
    description.groups.push_back({0, 5, 6});
    description.groupNames.push_back("Fx");
    // The two-group mixer has values 0 to 3, so these become 4, 5 and 6: the send's level in dB,
    // then the two values that the new group refers to.
    for (TestSnapshot& snapshot : description.snapshots)
        snapshot.values.insert(snapshot.values.end(), {-80.0f, 0.0f, 1.0f});
    description.snapshots[1].values[4] = 0.0f;
    // Type -4 on group 2 receives, and type -3 on group 1 sends. The send's further numbers are
    // its target, effect 0, and the index of its level, value 4.
    description.effects = {{-4, 2}, {-3, 1, 0, 4}};
    // One buffer is enough for two effects, because the send takes over its receiver's buffer
    // instead of claiming another.
    description.sideChainBuffers = 1;
    AudioMixer* mixer = MakeMixer(description);
    ASSERT_TRUE(mixer->EnsureRuntime());
    AudioMixerRuntime& runtime = *mixer->GetRuntime();
    ASSERT_NE(runtime.effects[0].sideChainBuffer, nullptr);
    EXPECT_EQ(runtime.effects[1].sideChainBuffer, runtime.effects[0].sideChainBuffer);
    bool bypassed = false;
    ASSERT_NE(runtime.effects[1].unit, nullptr);
    runtime.effects[1].unit->getBypass(&bypassed);
    EXPECT_TRUE(bypassed);
    EXPECT_EQ(runtime.effects[1].level, 0.0f);
    runtime.effects[0].unit->getBypass(&bypassed);
    EXPECT_FALSE(bypassed) << "a receive is never bypassed";

    mixer->TransitionToSnapshot(m_Snapshots[1], 0.0f);
    UpdateMixer(*mixer, 0.0f);
    runtime.effects[1].unit->getBypass(&bypassed);
    EXPECT_FALSE(bypassed);
    // 0 dB in the second snapshot becomes a level of 1, and the bypass ends in the same update
    // that raised it.
    EXPECT_EQ(runtime.effects[1].level, 1.0f);
}

// A constant asking for fewer side-chain buffers than it has takers: the later takers get none instead of memory
// past the storage, and a receive without one passes its input.
TEST_F(AudioMixerTest, TakersBeyondTheSideChainBuffersGetNone)
{
    TestMixer description = TwoGroupMixer();
    // Two receivers on one group compete for a single buffer. The first gets it; the second still
    // gets its unit, so the chain stays whole and the sound arrives at full gain.
    description.effects = {{-4, 1}, {-4, 1}};
    description.sideChainBuffers = 1;
    AudioMixer* mixer = MakeMixer(description);
    ASSERT_TRUE(mixer->EnsureRuntime());
    EXPECT_NE(mixer->GetRuntime()->effects[0].sideChainBuffer, nullptr);
    EXPECT_EQ(mixer->GetRuntime()->effects[1].sideChainBuffer, nullptr);
    ASSERT_NE(mixer->GetRuntime()->effects[1].unit, nullptr);
    MakeSource(MakeGroup(*mixer, 1));
    m_Source->Play(0.0);
    m_Manager->Update();
    BlockGain();
    EXPECT_NEAR(BlockGain(), 1.0f, 1e-4f);
}

// Mixers whose output groups feed each other: waking and unloading end after each mixer once, and a mixer whose
// output is its own group plays to the device output.
TEST_F(AudioMixerTest, MixersFeedingEachOtherOrThemselvesDoNotLoop)
{
    AudioMixer* first = MakeMixer(TwoGroupMixer());
    AudioMixer* second = MakeMixer(TwoGroupMixer());
    // Closes the ring: each mixer's master plays into the other's Music group. Building the first
    // has to build the second as well, and must not come back to the first while it is under
    // construction.
    first->SetOutputGroup(MakeGroup(*second, 1)->GetInstanceID());
    second->SetOutputGroup(MakeGroup(*first, 1)->GetInstanceID());
    ASSERT_TRUE(first->EnsureRuntime());
    ASSERT_NE(second->GetRuntime(), nullptr);
    first->WakeUp();
    // Unloading follows the output links to the mixers that feed this one, so the second loses its
    // constant too although it was not named.
    UnloadMixer(*first);
    EXPECT_EQ(first->GetConstant(), nullptr);
    EXPECT_EQ(second->GetConstant(), nullptr);

    AudioMixer* self = MakeMixer(TwoGroupMixer());
    self->SetName("Self");
    self->SetOutputGroup(MakeGroup(*self, 1)->GetInstanceID());
    LogCapture log;
    ASSERT_TRUE(self->EnsureRuntime());
    EXPECT_TRUE(log.HasMessage("Invalid AudioMixerGroup output for mixer: Self, routing directly to device output."));
    kit::ChannelGroup* parent = nullptr;
    self->GetRuntime()->groupChannelGroups[0]->getParentGroup(&parent);
    EXPECT_EQ(parent, m_Manager->GetChannelGroup_FX_UseVolume());
}

TEST_F(AudioMixerTest, ASendWithoutATargetAndAnUnknownKitUnitAreLeftOutWithTheirMessages)
{
    TestMixer description = TwoGroupMixer();
    // Three ways to end up without a unit: a send with no target given, a kit type that is not
    // available, and type 1000, which stands for entry 0 of the plug-in names.
    description.effects = {{-3, 1}, {7, 1}, {1000, 1}};
    LogCapture log;
    AudioMixer* mixer = MakeMixer(description);
    ASSERT_TRUE(mixer->EnsureRuntime());
    for (int e = 0; e < 3; ++e)
        EXPECT_EQ(mixer->GetRuntime()->effects[e].unit, nullptr) << e;
    // The whole list is compared, so an extra message or another order fails as well. An effect
    // that cannot be made is left out without stopping the build, as the ASSERT on EnsureRuntime
    // shows.
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{
                                  "Could not initialise internal audio effect",
                                  "AudioMixer: Instantiation of DSP effect of type 7 failed. The target platform does not seem to support it.\n",
                                  "Audio effect  could not be found. Check that the project contains the correct native audio plugin "
                                  "libraries and that the importer settings are set up correctly.",
                              }));
}

TEST_F(AudioMixerTest, AMixerFeedingAnotherBuildsItFirstAndFallsBackToTheDeviceOutput)
{
    AudioMixer* downstream = MakeMixer(TwoGroupMixer());
    AudioMixerGroup* music = MakeGroup(*downstream, 1);
    AudioMixer* feeder = MakeMixer(TwoGroupMixer());
    feeder->SetOutputGroup(music->GetInstanceID());
    ASSERT_TRUE(feeder->EnsureRuntime());
    ASSERT_NE(downstream->GetRuntime(), nullptr) << "the mixer fed into is built first";
    kit::ChannelGroup* parent = nullptr;
    feeder->GetRuntime()->groupChannelGroups[0]->getParentGroup(&parent);
    // The feeder's master group hangs below the Music group it feeds, so that group's volume acts
    // on everything the feeder plays.
    EXPECT_EQ(parent, downstream->GetRuntime()->groupChannelGroups[1]);

    // GUID 9 is not in the constant, but the group object still names the downstream mixer as its
    // owner. That is enough to count as a dependent when that mixer is unloaded.
    AudioMixerGroup* stranger = MakeGroup(*downstream, 9);
    AudioMixer* lost = MakeMixer(TwoGroupMixer());
    lost->SetName("Lost");
    lost->SetOutputGroup(stranger->GetInstanceID());
    LogCapture log;
    ASSERT_TRUE(lost->EnsureRuntime());
    EXPECT_TRUE(log.HasMessage("Invalid AudioMixerGroup output for mixer: Lost, routing directly to device output."));
    lost->GetRuntime()->groupChannelGroups[0]->getParentGroup(&parent);
    EXPECT_EQ(parent, m_Manager->GetChannelGroup_FX_UseVolume());

    // Unloading the mixer fed into lets go of the data of every mixer whose output group belongs to it, the one
    // whose group it could not find included; a mixer outside stays.
    AudioMixer* apart = MakeMixer(TwoGroupMixer());
    ASSERT_TRUE(apart->EnsureRuntime());
    UnloadMixer(*downstream);
    for (AudioMixer* dependent : {downstream, feeder, lost})
    {
        EXPECT_EQ(dependent->GetRuntime(), nullptr);
        EXPECT_EQ(dependent->GetConstant(), nullptr);
    }
    EXPECT_NE(apart->GetRuntime(), nullptr);
}

TEST_F(AudioMixerTest, GroupsAndSnapshotsMadeAtRunTimeTakeNewIdentities)
{
    AudioMixerGroup* loaded = Make<AudioMixerGroup>("Loaded");
    loaded->SetGroupID(GroupGUID(3));
    // The awake mode decides. Loaded objects keep their GUID, since stored references to the group
    // rest on it; objects made at run time get a fresh one, so a copy does not answer for the
    // group it was copied from.
    loaded->AwakeAfterLoad(kDidLoadFromDisk);
    EXPECT_EQ(loaded->GetGroupID(), GroupGUID(3));
    AudioMixerGroup* made = Make<AudioMixerGroup>("Made");
    made->SetGroupID(GroupGUID(3));
    made->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    EXPECT_FALSE(made->GetGroupID() == GroupGUID(3));
    EXPECT_FALSE(made->GetGroupID() == GUID{});
    AudioMixerSnapshot* snapshot = Make<AudioMixerSnapshot>("Made");
    snapshot->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    EXPECT_FALSE(snapshot->GetSnapshotID() == GUID{});
}

// All fields not set here are zero. The flag asks for a side-chain buffer, and the name is what a
// constant's list of plug-in names is matched against.
NativeEffectDefinition gGainPlugin = [] {
    NativeEffectDefinition definition{};
    definition.structSize = sizeof(NativeEffectDefinition);
    definition.paramStructSize = sizeof(NativeEffectParameter);
    std::strcpy(definition.name, "Test Gain");
    definition.flags = kNativeEffectSideChainTarget;
    return definition;
}();

int GainPlugin(NativeEffectDefinition*** definitions)
{
    // Static because the caller reads the array through the returned pointer after this function
    // has ended. The return value is the number of entries.
    static NativeEffectDefinition* list[] = {&gGainPlugin};
    *definitions = list;
    return 1;
}

// A plug-in effect named by the constant is made through the bridge, takes a side-chain buffer when its
// definition asks for one, and sees its group's muted state.
TEST_F(AudioMixerTest, APluginEffectGetsItsSideChainAndSeesItsGroupMuted)
{
    // Registered before the mixer is built, as effects are looked up by name during the build.
    RegisterNativeAudioPlugin(&GainPlugin);
    TestMixer description = TwoGroupMixer();
    description.groups[1].mute = true;
    description.pluginNames = {"Other", "Test Gain"};
    // 1001 - 1000 = 1, so the effect is entry 1 of the plug-in names, "Test Gain", on group 1.
    description.effects = {{1001, 1}};
    description.sideChainBuffers = 1;
    AudioMixer* mixer = MakeMixer(description);
    ASSERT_TRUE(mixer->EnsureRuntime());
    const EffectRuntime& effect = mixer->GetRuntime()->effects[0];
    ASSERT_NE(effect.unit, nullptr);
    EXPECT_NE(effect.sideChainBuffer, nullptr);
    void* userData = nullptr;
    effect.unit->getUserData(&userData);
    ASSERT_NE(userData, nullptr);
    EXPECT_NE(static_cast<NativeEffectState*>(userData)->flags & kNativeEffectStateMuted, 0u);
    // Changes the running state without a rebuild, and the flag has to follow at once in the state
    // that the plug-in sees.
    SetGroupMuted(*mixer->GetConstant(), *mixer->GetRuntime(), 1, false);
    EXPECT_EQ(static_cast<NativeEffectState*>(userData)->flags & kNativeEffectStateMuted, 0u);
    // The runtime holds a unit made from this plug-in, so it goes before the plug-in is
    // unregistered. The references taken above are dead from here on. Refreshing the list
    // afterwards keeps later tests from finding the effect.
    mixer->ReleaseRuntime();
    UnregisterNativeAudioPlugin(&GainPlugin);
    RefreshNativeEffectList(m_Manager->GetNativeEffectList());
}

// Only values that changed reach the kit: a mixer at rest sets nothing, and one changed volume sets one group.
TEST_F(AudioMixerTest, AMixerAtRestSetsNothingInTheKit)
{
    AudioMixer* mixer = MakeMixer(TwoGroupMixer());
    ASSERT_TRUE(mixer->EnsureRuntime());
    // Switched on after the build, so the many setters of the construction are not in the trace.
    kittest::EnableTrace(m_System, true);
    UpdateMixer(*mixer, 0.1f);
    const auto setters = [&] {
        std::vector<std::string> calls;
        for (const std::string& call : kittest::Trace(m_System))
            if (call.find("::set") != std::string::npos)
                calls.push_back(call);
        return calls;
    };
    EXPECT_EQ(setters(), std::vector<std::string>{});
    mixer->SetExposedParameter("MusicVolume", -6.0f);
    UpdateMixer(*mixer, 0.1f);
    // The trace covers both updates, and the first added nothing, so this one call comes from the
    // changed volume. The gain itself goes to the group's fader state and needs no setter.
    ASSERT_EQ(setters().size(), 1u);
    // Searching backwards from position 0 can match just at the start of the text, so this is a
    // test for a prefix.
    EXPECT_EQ(setters()[0].rfind("ChannelGroup::setAudibilityFactor(", 0), 0u) << setters()[0];
    kittest::EnableTrace(m_System, false);
}

// Effects of type -1, below -5 and kit types the kit has become its built-in units; the kit's plain mixer unit passes
// the group's sound on. A kit type it lacks is reported with its type and left out.
TEST_F(AudioMixerTest, EffectsOfKitTypesBecomeTheKitsBuiltInUnits)
{
    TestMixer description = TwoGroupMixer();
    description.effects = {{-1, 1}, {-6, 1}, {1, 1}, {2, 1}, {-1, 0}};
    LogCapture log;
    AudioMixer* mixer = MakeMixer(description);
    MakeSource(MakeGroup(*mixer, 1));
    m_Source->Play(0.0);
    m_Manager->Update();
    ASSERT_NE(mixer->GetRuntime(), nullptr);
    const bool made[] = {true, true, true, false, true};
    for (int e = 0; e < 5; ++e)
        EXPECT_EQ(mixer->GetRuntime()->effects[e].unit != nullptr, made[e]) << e;
    // Four of the five effects got their units, so both messages go with type 2: a general one,
    // then one that names the type.
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{
                                  "Could not initialise internal audio effect",
                                  "AudioMixer: Instantiation of DSP effect of type 2 failed. The target platform does not seem to support it.\n",
                              }));
    BlockGain();
    EXPECT_NEAR(BlockGain(), 1.0f, 1e-4f);

    // A handle with a kit type stands for that built-in unit.
    NativeEffectHandle handle;
    handle.kitType = audiokit::DSP_TYPE_MIXER;
    kit::DSP* unit = CreateNativeEffectInstance(handle, m_System, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(unit, nullptr);
    // Filled with a pointer that is not null, so the null checked below shows that the query
    // really wrote it.
    void* userData = &handle;
    unit->getUserData(&userData);
    EXPECT_EQ(userData, nullptr) << "a built-in unit has no bridge state";
    // The unit was made directly and belongs to no mixer, so it is released by hand.
    EXPECT_EQ(unit->release(), kit::OK);
    handle.kitType = 2;
    EXPECT_EQ(CreateNativeEffectInstance(handle, m_System, nullptr, nullptr, nullptr, nullptr), nullptr);
}

// A suspended mixer woken up runs one second of samples and then sleeps again once nothing plays.
TEST_F(AudioMixerTest, AWokenMixerSleepsAgainOneSecondAfterNothingPlays)
{
    AudioMixer* mixer = MakeMixer(TwoGroupMixer(), true);
    ASSERT_TRUE(mixer->EnsureRuntime());
    AudioMixerRuntime& runtime = *mixer->GetRuntime();
    kit::DSP* head = nullptr;
    ASSERT_EQ(runtime.groupChannelGroups[0]->getDSPHead(&head), kit::OK);
    const auto awake = [&] {
        bool active = false;
        head->getActive(&active);
        return active;
    };
    ASSERT_FALSE(awake());

    mixer->WakeUp();
    EXPECT_TRUE(awake());
    int rate = 0;
    unsigned int length = 0;
    m_System->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr);
    m_System->getDSPBufferSize(&length, nullptr);
    EXPECT_EQ(runtime.vuFaderStates[0].suspendCountdown, rate);
    // Rounds up to whole blocks. At 48000 samples a second and blocks of 1024 it is 49023 / 1024 =
    // 47: after 46 blocks 896 samples are left, and the 47th uses them up.
    const int blocks = (rate + static_cast<int>(length) - 1) / static_cast<int>(length);
    ASSERT_EQ(kittest::MixBlocks(m_System, blocks - 1), kit::OK);
    // The countdown runs on mixed samples, not on the time passed to the update; 0.1 s here does
    // not shorten it.
    UpdateMixer(*mixer, 0.1f);
    EXPECT_TRUE(awake()) << "less than a second has passed";
    ASSERT_EQ(kittest::MixBlocks(m_System, 1), kit::OK);
    // The last block may be longer than what is left, but the count stops at 0 and does not reach
    // -1, which would say the mixer already sleeps. Putting it to sleep is left to the next
    // update.
    EXPECT_EQ(runtime.vuFaderStates[0].suspendCountdown, 0);
    UpdateMixer(*mixer, 0.1f);
    EXPECT_FALSE(awake());
    EXPECT_EQ(runtime.vuFaderStates[0].suspendCountdown, -1);
}

// The frame update allocates nothing, at rest or in a transition with a sound playing; at rest the only kit calls
// are the reads that look for playing channels.
TEST_F(AudioMixerTest, TheUpdateAllocatesNothingAndAtRestOnlyLooksForPlayingChannels)
{
    AudioMixer* mixer = MakeMixer(TwoGroupMixer());
    MakeSource(MakeGroup(*mixer, 1));
    ASSERT_TRUE(mixer->EnsureRuntime());
    AudioMixerRuntime& runtime = *mixer->GetRuntime();
    kittest::EnableTrace(m_System, true);
    UpdateAudioMixerRuntime(*mixer->GetConstant(), runtime, m_System, 0.1f, 0.0f);
    const std::vector<std::string> calls = kittest::Trace(m_System);
    kittest::EnableTrace(m_System, false);
    ASSERT_FALSE(calls.empty());
    for (const std::string& call : calls)
    {
        // A trace entry includes the arguments; cutting at the parenthesis leaves the name for an
        // exact comparison.
        const std::string name = call.substr(0, call.find('('));
        EXPECT_TRUE(name == "ChannelGroup::getNumChannels" || name == "ChannelGroup::getNumGroups" || name == "ChannelGroup::getGroup")
            << call;
    }

    m_Source->Play(0.0);
    // Starting a sound may allocate, so it is done before the counter exists.
    m_Manager->Update();
    BeginSnapshotTransition(runtime, 1, 2.0f);
    orvan::test::AllocationCounter counter;
    // Three steps of 0.5 s bring a two-second transition to 0.75. The two calls after the loop
    // land it at 1 and then run once at rest, so all three situations are counted.
    for (int frame = 0; frame < 3; ++frame)
        UpdateAudioMixerRuntime(*mixer->GetConstant(), runtime, m_System, 0.5f, 0.0f);
    UpdateAudioMixerRuntime(*mixer->GetConstant(), runtime, m_System, 0.5f, 0.0f);
    UpdateAudioMixerRuntime(*mixer->GetConstant(), runtime, m_System, 0.5f, 0.0f);
    EXPECT_EQ(counter.Allocations(), 0);
    // Five steps add up to 2.5 s, more than the transition lasts, so the progress has to be held
    // at 1.
    EXPECT_EQ(runtime.transitionProgress, 1.0f);
}

TEST(AudioMixerClassIDTest, TheFormerClassIDsReadAsTheMixerClasses)
{
    // Files may still carry the former IDs, so the numbers on both sides are part of the stored
    // format and cannot be changed freely.
    RegisterAudioMixerFormerClassIDs();
    EXPECT_EQ(RemapClassID(241), 240);
    EXPECT_EQ(RemapClassID(243), 273);
    EXPECT_EQ(RemapClassID(245), 272);
}
}
