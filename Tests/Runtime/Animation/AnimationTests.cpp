// The legacy Animation: its stored fields and the conversions of older data, one state per legacy clip, and
// playing by name and by the default clip with the texts of what goes wrong.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Animation/Animation.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"
#include "Tests/Support/Objects/StoredRecordTesting.h"

namespace
{
// Each test gets one freshly reset Animation and adds clips as it needs them. Clips are passed
// around by instance ID, the form in which the component lists them.
class AnimationTest : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureObjectSystemStarted();
        Animation::InitializeClass();
        animation = objects.Create();
        animation->Reset();
    }

    // Returns the ID while the clip itself stays with the fixture's list. Legacy is the default
    // because other clips get no animation state, and a wrap mode of 0 means that the clip has
    // none of its own.
    int32_t Clip(const char* name, bool legacy = true, int32_t wrapMode = 0)
    {
        AnimationClip* clip = clips.Create();
        clip->SetName(name);
        clip->SetLegacy(legacy);
        clip->SetWrapMode(wrapMode);
        return clip->GetInstanceID();
    }

    // Replaces the component's whole clip list. It builds no states, so tests that look at states
    // call BuildAnimationStates afterwards.
    void UseClips(std::initializer_list<int32_t> ids)
    {
        dynamic_array<int32_t> list(kMemAnimation);
        for (int32_t id : ids)
            list.push_back(id);
        animation->SetClips(list);
    }

    std::vector<std::string> StateNames()
    {
        std::vector<std::string> names;
        for (size_t i = 0; i < animation->GetStateCount(); ++i)
            names.emplace_back(animation->GetStateAt(i)->GetName().c_str());
        return names;
    }

    // Members are destroyed in reverse order, so the components in objects go before the clips
    // they refer to.
    orvan::test::CreatedObjects<AnimationClip> clips;
    orvan::test::CreatedObjects<Animation> objects;
    Animation* animation = nullptr;
};

TEST_F(AnimationTest, StoresItsClipsAndSettingsInOrderAndReadsThemBack)
{
    UseClips({Clip("Walk"), Clip("Run")});
    // The default clip is the second in the list, so storing the first one by mistake would show
    // up in the round trip.
    animation->SetDefaultClip(animation->GetClips()[1]);
    animation->SetWrapMode(2);
    const std::vector<uint8_t> bytes = orvan::test::ExpectRoundTrips(*animation, objects, "Animation");
    // Component reference 12, enabled padded to 4, default clip 12, count and two references, wrap mode, two bools
    // padded to 4, culling type.
    EXPECT_EQ(bytes.size(), 12u + 4 + 12 + 4 + 24 + 4 + 4 + 4);
    const TypeTree tree = orvan::test::OwnTypeTree(*animation, "Animation");
    EXPECT_EQ(tree.m_Nodes[0].m_Version, 3);
    const std::vector<std::string> expected = {"m_GameObject", "m_Enabled", "m_Animation", "m_Animations", "m_WrapMode",
        "m_PlayAutomatically", "m_AnimatePhysics", "m_CullingType"};
    EXPECT_EQ(orvan::test::TopLevelFieldNames(tree), expected);
}

TEST_F(AnimationTest, OlderDataKeepsItsCullingAndFixedStepChoices)
{
    struct Field
    {
        const char* type;
        const char* name;
        int32_t value;
    };
    struct Case
    {
        const char* name;
        int16_t version;
        std::vector<Field> fields;
        int32_t cullingType;
        bool animatePhysics;
    };
    // Stored culling types 2 and 3 both end up as kCullingRenderers. In version 2 a bool made that
    // choice, but a stored culling type wins over it: with the bool at 1 and the type at 0, the
    // result is kCullingAlways.
    const Case cases[] = {
        {"culling type 3", 3, {{"int", "m_CullingType", 3}}, Animation::kCullingRenderers, false},
        {"culling type 2", 3, {{"int", "m_CullingType", 2}}, Animation::kCullingRenderers, false},
        {"version 2 only if visible", 2, {{"bool", "m_AnimateOnlyIfVisible", 1}}, Animation::kCullingRenderers, false},
        {"version 2 overridden by a culling type", 2, {{"bool", "m_AnimateOnlyIfVisible", 1}, {"int", "m_CullingType", 0}},
            Animation::kCullingAlways, false},
        {"the older name of only if visible", 2, {{"bool", "m_AnimateIfVisible", 1}}, Animation::kCullingRenderers, false},
        {"the older name of animate physics", 3, {{"bool", "m_PlayFixedFrameRate", 1}}, Animation::kCullingAlways, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Animation& read = *objects.Create();
        read.Reset();
        std::vector<orvan::test::WrittenTypeTreeNode> nodes = orvan::test::RootNode("Animation");
        // The conversions depend on the version in the tree's root, so each case sets it before
        // the tree is finished.
        nodes[0].version = c.version;
        std::vector<uint8_t> bytes;
        for (const Field& field : c.fields)
        {
            const bool isBool = std::strcmp(field.type, "bool") == 0;
            // Each field fills four bytes. An int uses them all, while a bool is one byte followed
            // by three zeros from the resize below, and its node carries 0x4000 where an int's
            // carries 0.
            orvan::test::AddValueNode(nodes, 1, field.type, field.name, isBool ? 1 : 4, isBool ? 0x4000 : 0);
            const size_t at = bytes.size();
            bytes.resize(at + 4, 0);
            std::memcpy(bytes.data() + at, &field.value, isBool ? 1 : 4);
        }
        orvan::test::FinishTree(nodes);
        orvan::test::StoredObject stored(nodes, bytes);
        orvan::test::ReadAs(stored, [&](ConvertingReadTransfer& t) { read.TransferConvertingRead(t); }, "Animation");
        EXPECT_EQ(read.GetCullingType(), c.cullingType);
        EXPECT_EQ(read.GetAnimatePhysics(), c.animatePhysics);
    }
}

// Of six entries, three become states. The null entry and the ID without an object are passed over
// silently, the clip that is not legacy is skipped with a warning, and the repeated Walk gets a
// second state of its own.
TEST_F(AnimationTest, MakesOneStatePerLegacyClipOnFirstNeedAndWarnsOfTheOthers)
{
    const int32_t walk = Clip("Walk", true, 0);
    const int32_t jump = Clip("Jump", true, 8);
    const int32_t rigged = Clip("Rigged", false);
    animation->SetWrapMode(2);
    UseClips({walk, rigged, 0, jump, walk, 123456789});
    // Nothing is built by asking whether it plays.
    EXPECT_FALSE(animation->IsPlaying());
    EXPECT_EQ(animation->GetStateCount(), 0u);

    // Capturing starts before the build, so the count also proves that the null and missing
    // entries log nothing.
    orvan::test::LogCapture log;
    animation->BuildAnimationStates();
    EXPECT_EQ(StateNames(), (std::vector<std::string>{"Walk", "Jump", "Walk"}));
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Entries()[0].message, "The AnimationClip 'Rigged' used by the Animation component '' must be marked as Legacy.");
    EXPECT_EQ(log.Entries()[0].instanceID, rigged);
    // A clip without its own wrap mode takes the component's.
    EXPECT_EQ(animation->GetStateAt(0)->GetWrapMode(), 2);
    EXPECT_EQ(animation->GetStateAt(1)->GetWrapMode(), 8);
    EXPECT_EQ(animation->GetStateAt(0)->GetClip()->GetInstanceID(), walk);

    // Built once: a later change of the clip list keeps the states.
    UseClips({jump});
    // The message count stays at 1 after this second call, so a repeated build does not warn again
    // either.
    animation->BuildAnimationStates();
    EXPECT_EQ(StateNames(), (std::vector<std::string>{"Walk", "Jump", "Walk"}));
    EXPECT_EQ(log.Count(), 1u);
}

// States 0 and 2 are both called Walk, and Wave is moved to layer 1. Playing Run therefore leaves
// Wave running, and playing Walk starts state 0, leaves state 2 off and stops Run, which shares
// its layer.
TEST_F(AnimationTest, PlayingByNameStartsTheFirstStateOfThatNameAndStopsTheOthersOfItsLayer)
{
    UseClips({Clip("Walk"), Clip("Run"), Clip("Walk"), Clip("Wave")});
    animation->BuildAnimationStates();
    AnimationState& walk = *animation->GetStateAt(0);
    AnimationState& run = *animation->GetStateAt(1);
    AnimationState& wave = *animation->GetStateAt(3);
    wave.SetLayer(1);
    EXPECT_TRUE(animation->Play(core::string("Wave"), Animation::kPlayStopSameLayer));
    // Set before playing, so that the unchanged 0.5 can show that Play keeps the time.
    run.SetTime(0.5);
    EXPECT_TRUE(animation->Play(core::string("Run"), Animation::kPlayStopSameLayer));
    EXPECT_TRUE(animation->IsPlaying());
    EXPECT_TRUE(run.IsEnabled());
    EXPECT_EQ(run.GetWeight(), 1.0f);
    // Playing a state does not rewind it.
    EXPECT_EQ(run.GetTime(), 0.5);
    EXPECT_TRUE(wave.IsEnabled());

    EXPECT_TRUE(animation->Play(core::string("Walk"), Animation::kPlayStopSameLayer));
    EXPECT_TRUE(walk.IsEnabled());
    EXPECT_FALSE(animation->GetStateAt(2)->IsEnabled());
    EXPECT_FALSE(run.IsEnabled());
    // Stopping a state does more than disable it: its time goes back to 0 and its weight to 0, so
    // the next Play begins at the start.
    EXPECT_EQ(run.GetTime(), 0.0);
    EXPECT_EQ(run.GetWeight(), 0.0f);
    EXPECT_TRUE(wave.IsEnabled());

    // Mode 4 stops the other layers too; Stop ends them all.
    EXPECT_TRUE(animation->Play(core::string("Run"), Animation::kPlayStopAll));
    EXPECT_FALSE(wave.IsEnabled());
    animation->Stop();
    EXPECT_FALSE(animation->IsPlaying());
}

TEST_F(AnimationTest, WhatCannotBePlayedIsReportedAndChangesNothing)
{
    UseClips({Clip("Walk")});
    animation->BuildAnimationStates();
    // Something has to be playing already, so that the last check in the loop can show that a
    // failed request does not disturb it.
    animation->Play(core::string("Walk"), Animation::kPlayStopSameLayer);
    struct Case
    {
        const char* name;
        int32_t mode;
        int modeFlags;
        std::string message;
    };
    const Case cases[] = {
        {"Missing", Animation::kPlayStopSameLayer, kError,
            "The animation state Missing could not be played because it couldn't be found!\nPlease attach an animation "
            "clip with the name 'Missing' or call this function only for existing animations."},
        {"Missing", Animation::kPlayQueued, kError,
            "The animation state Missing could not be played because it couldn't be found!\nPlease attach an animation "
            "clip with the name 'Missing' or call this function only for existing animations."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + " mode " + std::to_string(c.mode));
        orvan::test::LogCapture log;
        // Play returns true even though the name was not found, so a caller cannot learn of a
        // missing state from the result; only the logged error tells.
        EXPECT_TRUE(animation->Play(core::string(c.name), c.mode));
        ASSERT_EQ(log.Count(), 1u);
        EXPECT_EQ(log.Entries()[0].message, c.message);
        // Masked because the mode may carry other flags besides the expected one.
        EXPECT_EQ(log.Entries()[0].mode & c.modeFlags, c.modeFlags);
        EXPECT_EQ(log.Entries()[0].instanceID, animation->GetInstanceID());
        EXPECT_TRUE(animation->GetStateAt(0)->IsEnabled());
    }
}

// No call builds the states here, so the last case also shows that they are made on demand. Idle
// is a proper legacy clip but is not in the component's list, and it is the only case that logs; a
// null default or one that no longer exists fails silently.
TEST_F(AnimationTest, TheDefaultClipPlaysItsStateAndIsReportedWhenItHasNone)
{
    const int32_t walk = Clip("Walk");
    const int32_t idle = Clip("Idle");
    UseClips({walk});
    struct Case
    {
        const char* name;
        int32_t defaultClip;
        bool played;
        size_t messages;
    };
    const Case cases[] = {
        {"no default clip", 0, false, 0},
        {"a default clip that is gone", 987654321, false, 0},
        {"a default clip without a state", idle, false, 1},
        {"a default clip with a state", walk, true, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Makes the cases independent of each other, so that IsPlaying reports only what the
        // current case started.
        animation->Stop();
        animation->SetDefaultClip(c.defaultClip);
        orvan::test::LogCapture log;
        EXPECT_EQ(animation->PlayDefaultAnimation(Animation::kPlayStopSameLayer), c.played);
        EXPECT_EQ(animation->IsPlaying(), c.played);
        ASSERT_EQ(log.Count(), c.messages);
        if (c.messages != 0)
        {
            EXPECT_EQ(log.Entries()[0].message, "Default clip could not be found in attached animations list.");
            EXPECT_EQ(log.Entries()[0].mode & kLog, kLog);
        }
    }
}
}
