// The override controller: effective clips and the override IDs of the sorted originals, the first entry for an
// original winning, everything else forwarded to the base, a deleted override clip falling back to the original,
// a chain of bases back to itself refused, no base emptying the list, and its stored form read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/AnimatorOverrideController.h"
#include "Runtime/Animation/Stridel/ControllerConstantTransfer.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Tests/Support/Animation/RichControllerConstant.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/MemoryStreamTransfers.h"
#include "Tests/Support/Objects/GameObjectTestEnvironment.h"

namespace
{
// The IDs are copied into a standard vector so that they can be compared with a braced list and
// printed when a test fails.
std::vector<int32_t> AsVector(const dynamic_array<int32_t>& ids)
{
    return std::vector<int32_t>(ids.begin(), ids.end());
}

class AnimatorOverrideControllerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureGameObjectSystemStarted();
        base = Make<AnimatorController>();
        stridel::ControllerConstant* constant = orvan::test::BuildRichControllerConstant(base->GetAllocator());
        base->SetControllerConstant(constant, static_cast<uint32_t>(stridel::MeasureControllerConstant(*constant)));
        a = Make<AnimationClip>()->GetInstanceID();
        b = Make<AnimationClip>()->GetInstanceID();
        c = Make<AnimationClip>()->GetInstanceID();
        dynamic_array<int32_t> clips(kMemTempAlloc);
        // Clip a is listed twice on purpose. The position list must replace both uses, while the
        // sorted list of originals holds it once.
        for (int32_t id : {a, b, a})
            clips.push_back(id);
        base->SetAnimationClipIDs(clips);
        base->SetStringForID(11, "Speed");
        over = Make<AnimatorOverrideController>();
    }
    void TearDown() override
    {
        // Objects go in reverse order of creation, so the override controllers are destroyed
        // before the base they refer to. Looking each one up by ID skips those a test has already
        // destroyed.
        for (size_t i = objects.size(); i-- > 0;)
            if (Object* object = InstanceIdToObject(objects[i]))
                DestroyObjectImmediately(object);
    }
    template<typename T>
    T* Make()
    {
        T* object = CreateObject<T>(kMemAnimation);
        objects.push_back(object->GetInstanceID());
        return object;
    }

    AnimatorController* base = nullptr;
    AnimatorOverrideController* over = nullptr;
    int32_t a = 0, b = 0, c = 0;
    // IDs are kept instead of pointers, because an ID can still be asked about after its object is
    // gone.
    std::vector<int32_t> objects;
};

TEST_F(AnimatorOverrideControllerTest, AnOverrideCountsOnlyWhileItsClipExists)
{
    const int32_t gone = 987654321;
    struct Case
    {
        AnimationClipOverride entry;
        int32_t effective;
    };
    // An override counts when its clip exists. With ID 0 or the ID of no object the original is
    // used, and an original of 0 does not stop an existing override from counting.
    for (const Case& k : {Case{{a, c}, c}, Case{{a, 0}, a}, Case{{a, gone}, a}, Case{{0, c}, c}})
    {
        EXPECT_EQ(EffectiveOverrideClip(k.entry), k.effective) << k.entry.m_OriginalClip << " -> " << k.entry.m_OverrideClip;
        // The override ID comes back as stored, even when its clip does not exist. Only the
        // effective clip depends on that.
        EXPECT_EQ(OverrideClipID(k.entry), k.entry.m_OverrideClip);
    }
}

TEST_F(AnimatorOverrideControllerTest, OverridesReplaceEveryUseOfTheirOriginalAndTheRestIsTheBases)
{
    over->SetController(base->GetInstanceID());
    // The second entry for A comes too late.
    over->GetClips().push_back(AnimationClipOverride{a, c});
    over->GetClips().push_back(AnimationClipOverride{a, b});
    over->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);

    // The base lists a, b, a. Both uses of a become c from the first entry, and b stays because no
    // entry names it.
    EXPECT_EQ(AsVector(over->GetAnimationClipIDs()), (std::vector<int32_t>{c, b, c}));
    // This list runs over the distinct originals in ascending ID order and holds 0 where there is
    // no override. With a below b it is c, 0, otherwise 0, c. The test works out the order because
    // it does not fix the IDs.
    std::vector<int32_t> expected = {a < b ? c : 0, a < b ? 0 : c};
    EXPECT_EQ(AsVector(over->CopyAnimationClipIDs()), expected);
    EXPECT_EQ(over->GetControllerConstant(true), base->GetControllerConstant(true));
    EXPECT_EQ(over->StringFromID(11), "Speed");
    ASSERT_NE(over->GetClipSetBindings(), nullptr);
    // The override controller has joined the users of its base exactly once, and the message sent
    // below depends on that link.
    ASSERT_EQ(base->GetUsers().size(), 1u);
    EXPECT_EQ(base->GetUsers().GetPeerOwner(0), over);

    // The base changes: its message reaches the override controller, which drops what it worked out.
    dynamic_array<int32_t> changed(kMemTempAlloc);
    changed.push_back(b);
    changed.push_back(a);
    base->SetAnimationClipIDs(changed);
    // The new list is b, a, so a result that was kept from before would still show c, b, c.
    SendMessageToControllerUsers(*base, kOnDidModifyAnimatorController);
    EXPECT_EQ(AsVector(over->GetAnimationClipIDs()), (std::vector<int32_t>{b, c}));

    // The override clip goes: the original plays again.
    DestroyObjectImmediately(InstanceIdToObject(c));
    // No message is sent by hand this time. Destroying the clip is enough for the next question to
    // give the original a.
    EXPECT_EQ(AsVector(over->GetAnimationClipIDs()), (std::vector<int32_t>{b, a}));
}

TEST_F(AnimatorOverrideControllerTest, ABaseChainBackToItselfIsRefusedOnceWithAnError)
{
    auto* other = Make<AnimatorOverrideController>();
    // The first half of the loop is harmless because the other end has no base yet. It closes when
    // over is given this controller as its base, after the log capture has started.
    other->SetController(over->GetInstanceID());
    orvan::test::LogCapture log;
    over->SetController(other->GetInstanceID());
    // Refusing the loop leaves the controller as if it had no base: no constant, no clips and
    // empty strings.
    EXPECT_EQ(over->ResolveBase(), nullptr);
    EXPECT_EQ(over->GetControllerConstant(true), nullptr);
    EXPECT_TRUE(over->GetAnimationClipIDs().empty());
    EXPECT_EQ(over->StringFromID(11), "");
    size_t errors = 0;
    for (const orvan::test::CapturedLogEntry& entry : log.Entries())
        errors += entry.type == LogType_Error ? 1 : 0;
    EXPECT_GE(errors, 1u);
    // Only the difference matters here: at least one error came before this point, and asking for
    // the base again must add none.
    const size_t before = errors;
    over->ResolveBase();
    errors = 0;
    for (const orvan::test::CapturedLogEntry& entry : log.Entries())
        errors += entry.type == LogType_Error ? 1 : 0;
    EXPECT_EQ(errors, before);
}

TEST_F(AnimatorOverrideControllerTest, WithoutABaseNothingIsForwardedAndTheListEmpties)
{
    over->GetClips().push_back(AnimationClipOverride{a, c});
    over->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    // The pair was stored before waking. Without a base there are no originals to match, so waking
    // removes it.
    EXPECT_TRUE(over->GetClips().empty());
    EXPECT_EQ(over->GetClipSetBindings(), nullptr);
    EXPECT_EQ(over->GetBehaviourVectorDescription(), nullptr);
    EXPECT_FALSE(over->IsMultiThreadedStateMachine());
}

TEST_F(AnimatorOverrideControllerTest, TheStoredFormReadsBackTheBaseAndThePairs)
{
    over->SetController(base->GetInstanceID());
    over->GetClips().push_back(AnimationClipOverride{a, c});
    // A pair without an override clip is stored too, so the list read back still has two entries
    // and keeps the original b.
    over->GetClips().push_back(AnimationClipOverride{b, 0});
    orvan::test::MemoryWriteTransfer writer;
    over->TransferWrite(writer);
    auto* read = Make<AnimatorOverrideController>();
    orvan::test::MemoryReadTransfer reader(writer.Bytes());
    read->TransferRead(reader);
    EXPECT_EQ(read->GetControllerID(), base->GetInstanceID());
    ASSERT_EQ(read->GetClips().size(), 2u);
    EXPECT_EQ(read->GetClips()[0].m_OverrideClip, c);
    EXPECT_EQ(read->GetClips()[1].m_OriginalClip, b);
}
}  // namespace
