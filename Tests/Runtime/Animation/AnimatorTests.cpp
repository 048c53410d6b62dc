// The Animator's stored settings and the upgrade of older files, the parameter identifier, and the statuses of
// the parameter setters over the controller playables of its bound outputs.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorParameterID.h"
#include "Runtime/Animation/Stridel/AvatarConstant.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandlers.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Tests/Support/Animation/RecordingAnimatorOutput.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Objects/GameObjectTestEnvironment.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"
#include "Tests/Support/Objects/StoredRecordTesting.h"

namespace
{
class AnimatorTest : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureObjectSystemStarted();
        animator = objects.Create();
        // Reset gives the settings their defaults, which the tests then change one at a time.
        animator->Reset();
    }

    orvan::test::CreatedObjects<Animator> objects;
    Animator* animator = nullptr;
};

TEST_F(AnimatorTest, StoresItsSettingsInOrderWithTheSwitchFlagAndReadsThemBack)
{
    animator->SetController(7);
    animator->SetUpdateMode(2);
    // The helper checks the round trip, and the bytes it returns are used for the size check and
    // for the second read further down.
    const std::vector<uint8_t> bytes = orvan::test::ExpectRoundTrips(*animator, objects, "Animator");
    // Component reference 12, enabled padded to 4, two references, two ints, two bools padded to 4, three bools
    // padded to 4.
    EXPECT_EQ(bytes.size(), 12u + 4 + 24 + 8 + 4 + 4);
    const TypeTree tree = orvan::test::OwnTypeTree(*animator, "Animator");
    EXPECT_EQ(tree.m_Nodes[0].m_Version, 3);
    const std::vector<std::string> expected = {"m_GameObject", "m_Enabled", "m_Avatar", "m_Controller", "m_CullingMode",
        "m_UpdateMode", "m_ApplyRootMotion", "m_LinearVelocityBlending", "m_HasTransformHierarchy",
        "m_AllowConstantClipSamplingOptimization", "m_KeepAnimatorControllerStateOnDisable"};
    EXPECT_EQ(orvan::test::TopLevelFieldNames(tree), expected);
    // The five switches carry the meta flag 0x800000; the alignment after the second and the fifth.
    std::vector<std::pair<std::string, uint32_t>> switches;
    // Node 0 is the root, so the walk starts at 1.
    for (size_t i = 1; i < tree.NodeCount(); ++i)
    {
        const TypeTreeNode& node = tree.m_Nodes[i];
        // The mask 0xC04000 keeps the bits 0x800000, 0x400000 and 0x4000. An unexpected 0x400000
        // would therefore show up, while other bits are ignored. m_Enabled is a bool too, but not
        // one of the five switches.
        if (node.m_Level == 1 && std::string(tree.GetTypeName(node)) == "bool" && std::string(tree.GetFieldName(node)) != "m_Enabled")
            switches.emplace_back(tree.GetFieldName(node), node.m_MetaFlag & 0xC04000u);
    }
    // 0x804000 is the switch flag 0x800000 together with the alignment bit 0x4000, which sits on
    // the last bool of each padded group.
    const std::vector<std::pair<std::string, uint32_t>> expectedSwitches = {{"m_ApplyRootMotion", 0x800000u},
        {"m_LinearVelocityBlending", 0x804000u}, {"m_HasTransformHierarchy", 0x800000u},
        {"m_AllowConstantClipSamplingOptimization", 0x800000u}, {"m_KeepAnimatorControllerStateOnDisable", 0x804000u}};
    EXPECT_EQ(switches, expectedSwitches);
    // The defaults a reset gives, as stored.
    Animator& read = *objects.Create();
    orvan::test::MemoryReadTransfer reader(bytes);
    // This test does not call Reset on the new object, so the values checked below are those the
    // stream brings.
    read.TransferRead(reader);
    EXPECT_EQ(read.GetController(), 7);
    EXPECT_EQ(read.GetUpdateMode(), 2);
    EXPECT_TRUE(read.GetHasTransformHierarchy());
    EXPECT_TRUE(read.GetAllowConstantClipSamplingOptimization());
    EXPECT_FALSE(read.GetApplyRootMotion() || read.GetLinearVelocityBlending() || read.GetKeepAnimatorControllerStateOnDisable());
}

TEST_F(AnimatorTest, FilesOfVersionTwoTakeTheUpdateModeFromAnimatePhysics)
{
    struct Case
    {
        int16_t version;
        bool hasAnimatePhysics;
        bool animatePhysics;
        int32_t storedUpdateMode;
        int32_t updateMode;
    };
    // In version 2 the stored update mode is ignored: the bool gives 1 when true and 0 when false
    // or absent, even over a stored 2. From version 3 the stored mode counts and a leftover bool
    // changes nothing.
    const Case cases[] = {
        {2, true, true, 0, 1},
        {2, true, false, 2, 0},
        {2, false, false, 2, 0},
        {3, true, true, 2, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("version " + std::to_string(c.version) + (c.hasAnimatePhysics ? " with" : " without") +
                     " m_AnimatePhysics " + (c.animatePhysics ? "true" : "false"));
        Animator& read = *objects.Create();
        // The stream holds one or two fields only, so Reset gives all the others a defined value
        // before the read.
        read.Reset();
        std::vector<orvan::test::WrittenTypeTreeNode> nodes = orvan::test::RootNode("Animator");
        // The version sits on the root node, and it is what makes the read choose between the two
        // rules.
        nodes[0].version = c.version;
        orvan::test::AddValueNode(nodes, 1, "int", "m_UpdateMode", 4);
        std::vector<uint8_t> bytes(4, 0);
        std::memcpy(bytes.data(), &c.storedUpdateMode, 4);
        // Node and byte are added together or not at all, because the tree has to describe the
        // data exactly.
        if (c.hasAnimatePhysics)
        {
            orvan::test::AddValueNode(nodes, 1, "bool", "m_AnimatePhysics", 1);
            bytes.push_back(c.animatePhysics ? 1 : 0);
        }
        orvan::test::FinishTree(nodes);
        orvan::test::StoredObject stored(nodes, bytes);
        orvan::test::ReadAs(stored, [&](ConvertingReadTransfer& t) { read.TransferConvertingRead(t); }, "Animator");
        EXPECT_EQ(read.GetUpdateMode(), c.updateMode);
    }
}

TEST(AnimatorParameterIDTest, IsTheCrc32OfTheNamesBytes)
{
    // The CRC table comes with the engine's start-up.
    EnsureObjectSystemStarted();
    // 0xCBF43926 is the well-known check value of the standard CRC-32 for these nine digits, so a
    // different polynomial or bit order would fail here.
    EXPECT_EQ(AnimatorParameterID("123456789"), 0xCBF43926u);
    EXPECT_EQ(AnimatorParameterID("abc"), 0x352441C2u);
    EXPECT_EQ(AnimatorParameterID(""), 0u);
    // A null name is accepted and gives the same identifier as an empty one.
    EXPECT_EQ(AnimatorParameterID(nullptr), 0u);
}

// Nothing bound answers 64 without asking anyone; a bound output answers the OR of its controller playables'
// answers, 0 when it carries none.
// Only a status of exactly 2, 4 or 16 is told, with the parameter's name.
TEST(AnimatorParameterStatusTest, WrongTypeMissingAndCurveDrivenParametersAreLoggedAndNothingElse)
{
    // The status is compared as a whole and not bit by bit: 6 holds both 2 and 4, yet nothing is
    // logged for it.
    const struct
    {
        int32_t status;
        const char* text;
    } cases[] = {{1, nullptr}, {0, nullptr}, {2, "Parameter type 'Speed' does not match."}, {4, "Parameter 'Speed' does not exist."},
        {16, "Parameter 'Speed' is controlled by a curve."}, {6, nullptr}, {8, nullptr}, {64, nullptr}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.status);
        orvan::test::LogCapture log;
        PostAnimatorParameterStatus(c.status, "Speed", 0);
        if (c.text == nullptr)
        {
            EXPECT_TRUE(log.Entries().empty());
            // A silent status has no entry to look at, so the case ends before the checks on the
            // first entry.
            continue;
        }
        ASSERT_EQ(log.Entries().size(), 1u);
        EXPECT_EQ(log.Entries()[0].message, c.text);
    }
}

TEST_F(AnimatorTest, TheSettersAnswerFromTheControllerPlayablesOfTheBoundOutputs)
{
    struct Case
    {
        const char* name;
        bool bound;
        std::vector<int32_t> answers;
        int32_t status;
    };
    // The answers are joined with OR: 2 and 1 give 3, 4 and 16 give 20. In the first case a
    // playable that would answer 1 exists, but its output is not bound, so the result is 64 and it
    // is not asked.
    const Case cases[] = {
        {"nothing bound", false, {1}, 64},
        {"an output without controller playables", true, {}, 0},
        {"one that sets it", true, {1}, 1},
        {"one of another type and one that sets it", true, {2, 1}, 3},
        {"a missing parameter and a curve-driven one", true, {4, 16}, 20},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Animator& subject = *objects.Create();
        RecordingAnimatorOutput output;
        // All playables are made in one go, because the output keeps pointers to the elements and
        // a vector that grew later would leave them dangling.
        std::vector<RecordingControllerPlayable> playables(c.answers.begin(), c.answers.end());
        for (RecordingControllerPlayable& playable : playables)
            output.playables.push_back(&playable);
        if (c.bound)
            subject.AddBoundOutput(output);
        EXPECT_EQ(subject.HasBoundPlayables(), c.bound);
        EXPECT_EQ(subject.SetBool(0x352441C2u, true), c.status);
        EXPECT_EQ(subject.SetTrigger(5), c.status);
        EXPECT_EQ(subject.ResetTrigger(6), c.status);
        // 891568578 is 0x352441C2 in decimal. Every playable must have got all three calls, even
        // after an earlier one had already answered.
        const std::vector<std::string> asked = c.bound
            ? std::vector<std::string>{"SetBool 891568578 true", "SetTrigger 5", "ResetTrigger 6"}
            : std::vector<std::string>{};
        for (const RecordingControllerPlayable& playable : playables)
            EXPECT_EQ(playable.calls, asked);
        // An output leaves its target before it goes.
        subject.RemoveBoundOutput(output);
    }
}

TEST_F(AnimatorTest, AnOutputIsBoundOnceAndItsPlayablesAreGatheredAgainOnEachChange)
{
    RecordingAnimatorOutput first, second;
    RecordingControllerPlayable a(1), b(2);
    first.playables = {&a};
    second.playables = {&b};
    animator->AddBoundOutput(first);
    // Adding the same output again must neither ask its playable twice nor gather its playables
    // anew, which the call count and the collection count show.
    animator->AddBoundOutput(first);
    EXPECT_EQ(animator->SetBool(1, false), 1);
    EXPECT_EQ(a.calls.size(), 1u);
    animator->AddBoundOutput(second);
    // Both outputs are bound now, so their answers 1 and 2 join to 3.
    EXPECT_EQ(animator->SetBool(1, false), 3);
    animator->RemoveBoundOutput(first);
    EXPECT_EQ(animator->SetBool(1, false), 2);
    // The first playable was asked by the first two SetBool calls and no more after its output was
    // removed.
    EXPECT_EQ(a.calls.size(), 2u);
    animator->RemoveBoundOutput(second);
    EXPECT_FALSE(animator->HasBoundPlayables());
    // With the last output gone the answer is 64 again, just as for an Animator that had none
    // bound.
    EXPECT_EQ(animator->SetTrigger(1), 64);
    // Gathered when it joined and when the second joined; the repeated add gathered nothing.
    EXPECT_EQ(first.collections, 2);
}

TEST_F(AnimatorTest, ItsBoundOutputsHearWhenItIsDestroyed)
{
    RecordingAnimatorOutput first, second;
    // This Animator is made outside the fixture's list because the test destroys it itself.
    Animator* doomed = CreateObject<Animator>(kMemResource);
    doomed->AddBoundOutput(first);
    doomed->AddBoundOutput(second);
    doomed->RemoveBoundOutput(second);
    DestroyObjectImmediately(doomed);
    // Only the address is compared, since the Animator no longer exists. The second output had
    // left before, so it is not told.
    EXPECT_EQ(first.lostTarget, doomed);
    EXPECT_EQ(second.lostTarget, nullptr);
}

TEST_F(AnimatorTest, StoppingPlaybackClampsOnlyANegativeSpeed)
{
    // Each pair holds the speed before and after stopping: -2 becomes 0, while 0.5 and 0 stay as
    // they are.
    const float speeds[][2] = {{-2.0f, 0.0f}, {0.5f, 0.5f}, {0.0f, 0.0f}};
    for (const auto& speed : speeds)
    {
        animator->SetSpeed(speed[0]);
        animator->StopPlayback();
        EXPECT_EQ(animator->GetSpeed(), speed[1]) << speed[0];
    }
}
}

namespace
{
// The hooks are plain functions without captures, so the count has to live outside the test, which
// sets it to 0 before use.
int gDroppedBindings = 0;
// The hooks are filled in by position, and the third is the one that counts. A hook added or moved
// in the struct would shift the entries without changing their names here.
const AnimatorGraphHooks kCountingHooks{
    [](Animator&) {},
    [](Animator&) {},
    [](Animator&) { ++gDroppedBindings; },
    [](Animator&) {},
    [](Animator&) {},
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

// The avatar-changed message drops what the Animator bound, so that its next pass binds against the new avatar.
TEST_F(AnimatorTest, AModifiedAvatarDropsTheBindingState)
{
    EnsureGameObjectSystemStarted();
    // The hooks are shared by all Animators in the process, so the previous ones are kept and put
    // back after the message. The checks in between do not leave the test early, so the restore is
    // reached.
    const AnimatorGraphHooks* previous = GetAnimatorGraphHooks();
    SetAnimatorGraphHooks(&kCountingHooks);
    gDroppedBindings = 0;
    MessageData data;
    // The message goes through the general sending path, so the test covers the Animator's handler
    // registration as well as what the handler does.
    SendMessageToObject(*animator, kOnDidModifyAvatar, data);
    EXPECT_EQ(gDroppedBindings, 1);
    SetAnimatorGraphHooks(previous);
    EXPECT_STREQ(kOnDidModifyAvatar.name, "OnDidModifyAvatar");
    EXPECT_EQ(kOnDidModifyAvatar.options, 0);
    EXPECT_EQ(kOnDidModifyAvatar.parameterType, nullptr);
}
}

namespace
{
TEST(AvatarIsHumanTest, OnlyAConstantWithAHumanSkeletonOfNodes)
{
    // Each step adds one link of the chain and asks again: no constant, no human, a human without
    // a skeleton, a skeleton without nodes. Every one of these must give false without following a
    // missing pointer.
    EXPECT_FALSE(stridel::AvatarIsHuman(nullptr));
    stridel::AvatarConstant generic;
    EXPECT_FALSE(stridel::AvatarIsHuman(&generic));
    stridel::Human human;
    generic.m_HumanConstant.Set(&human);
    EXPECT_FALSE(stridel::AvatarIsHuman(&generic));
    stridel::Skeleton skeleton;
    human.skeleton.Set(&skeleton);
    EXPECT_FALSE(stridel::AvatarIsHuman(&generic));
    // One node is enough. Only the node count changes between the last two checks, so it alone
    // decides the answer there.
    skeleton.nodeCount = 1;
    EXPECT_TRUE(stridel::AvatarIsHuman(&generic));
}
}
