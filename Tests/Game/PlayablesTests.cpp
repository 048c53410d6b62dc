// Playable handles and tracked references: equality and hash rules, the asset entry points the engine calls, and
// the animation playables' type checks over recorded handle natives.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "Managed/Engine/AnimationModule/AnimationPlayables.h"
#include "Managed/Engine/CoreModule/Playables.h"
#include "Tests/Game/GameTestFixture.h"
#include "Tests/Game/Physics2DFakes.h"

namespace GameTests {
namespace {

using namespace Managed::OrvanEngine;
using namespace Managed::OrvanEngine::Playables;
using namespace Managed::OrvanEngine::Animations;
using zorbel::Ref;

class PlayablesTest : public GameTest
{
};

PlayableHandle Handle(intptr_t pointer, uint32_t version) { return PlayableHandle{{pointer}, version}; }

TEST_F(PlayablesTest, HandlesAreEqualWhenPointerAndVersionAre)
{
    EXPECT_TRUE(PlayableHandle::op_Equality(Handle(4, 1), Handle(4, 1)));
    EXPECT_FALSE(PlayableHandle::op_Equality(Handle(4, 1), Handle(4, 2)));
    EXPECT_NE(Handle(4, 1).GetHashCode(), Handle(4, 2).GetHashCode());
    EXPECT_TRUE(Handle(4, 1).Equals(Ref<Managed::System::Object>(zorbel::Box(Handle(4, 1)))));
    const PlayableOutputHandle output{{4}, 1};
    EXPECT_FALSE(Handle(4, 1).Equals(Ref<Managed::System::Object>(zorbel::Box(output))));
    EXPECT_FALSE(Handle(4, 1).Equals(Ref<Managed::System::Object>()));
    EXPECT_TRUE(output.Equals(Ref<Managed::System::Object>(zorbel::Box(output))));
    EXPECT_TRUE(Playable{Handle(4, 1)}.Equals(Playable{Handle(4, 1)}));
    EXPECT_FALSE(Playable::get_Null().Equals(Playable{Handle(4, 1)}));
    EXPECT_TRUE(std::isinf(PlayableBinding::DefaultDuration));
    EXPECT_EQ(PlayableBinding::get_None()->Length(), 0);
}

TEST_F(PlayablesTest, TrackedReferencesCompareByAddressAndZeroEqualsNull)
{
    Ref<TrackedReference> none = zorbel::New<TrackedReference>();
    Ref<TrackedReference> a = zorbel::New<TrackedReference>();
    Ref<TrackedReference> b = zorbel::New<TrackedReference>();
    a->m_Ptr.value = 0x1234;
    b->m_Ptr.value = 0x1234;
    EXPECT_TRUE(TrackedReference::op_Equality(none, nullptr));
    EXPECT_TRUE(TrackedReference::op_Equality(nullptr, nullptr));
    EXPECT_FALSE(TrackedReference::op_Equality(a, nullptr));
    EXPECT_TRUE(TrackedReference::op_Equality(a, b));
    EXPECT_TRUE(a->Equals(Ref<Managed::System::Object>(b)));
    EXPECT_FALSE(a->Equals(Ref<Managed::System::Object>(Managed::System::String::FromUtf8("x"))));
    EXPECT_EQ(a->GetHashCode(), 0x1234);
}

TEST_F(PlayablesTest, TheEntryPointsWriteTheNullPlayableForNoAssetAndTheBaseDuration)
{
    Playable out = Playable{Handle(9, 9)};
    PlayableAsset::Internal_CreatePlayable(nullptr, PlayableGraph{}, nullptr,
        Managed::System::IntPtr{reinterpret_cast<intptr_t>(&out)});
    EXPECT_TRUE(out.Equals(Playable::get_Null()));
    double duration = 0.0;
    EXPECT_EQ(Raised([&] {
        PlayableAsset::Internal_GetPlayableAssetDuration(nullptr, Managed::System::IntPtr{reinterpret_cast<intptr_t>(&duration)});
    }).rfind("NullReferenceException", 0), 0u);
}

TEST_F(PlayablesTest, TypedPlayablesRefuseValidHandlesOfAnotherType)
{
    Physics2DFakes::Get().playableTypes[7] = &zorbel::ClassOf<AnimationMixerPlayable>();
    Physics2DFakes::Get().playableTypes[8] = &zorbel::ClassOf<AnimatorControllerPlayable>();
    AnimationMixerPlayable mixer{};
    mixer.ctor(Handle(7, 1));
    EXPECT_TRUE(PlayableHandle::CompareVersion(mixer.GetHandle(), Handle(7, 1)));
    // A null handle is stored as is; a valid handle of another type raises with the cast code.
    AnimationMixerPlayable fromNull{};
    fromNull.ctor(PlayableHandle::get_Null());
    EXPECT_FALSE(fromNull.GetHandle().IsValid());
    EXPECT_FALSE(AnimationMixerPlayable::get_Null().GetHandle().IsValid());
    AnimationLayerMixerPlayable layer{};
    try
    {
        layer.ctor(Handle(7, 1));
        ADD_FAILURE() << "no exception";
    }
    catch (const zorbel::ManagedException& e)
    {
        auto* exception = static_cast<Managed::System::Exception*>(e.Get());
        EXPECT_EQ(exception->get_HResult(), static_cast<int32_t>(0x80004002u));
        EXPECT_EQ(Describe(e).rfind("InvalidCastException", 0), 0u);
    }
    EXPECT_FALSE(layer.GetHandle().IsValid()) << layer.m_Handle.m_Handle.value << " " << layer.m_Handle.m_Version;
    // An unlisted type is no type at all.
    EXPECT_EQ(Raised([] { AnimationPosePlayable p{}; p.ctor(Handle(3, 1)); }).rfind("InvalidCastException", 0), 0u);

    AnimatorControllerPlayable controller{};
    controller.ctor(Handle(8, 1));
    EXPECT_EQ(Raised([&] { controller.SetHandle(Handle(8, 1)); }).rfind("InvalidOperationException", 0), 0u);
    EXPECT_TRUE(PlayableHandle::CompareVersion(controller.GetHandle(), Handle(8, 1)));
    AnimatorControllerPlayable wrong{};
    EXPECT_EQ(Raised([&] { wrong.ctor(Handle(7, 1)); }).rfind("InvalidCastException", 0), 0u);
    EXPECT_FALSE(wrong.GetHandle().IsValid());
}

}  // namespace
}  // namespace GameTests
