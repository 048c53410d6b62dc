// Playable handles and tracked references: equality and hash rules, the asset entry points the engine calls, the
// animation playables' type checks over recorded handle natives, and the legacy animation component.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "Managed/Engine/AnimationModule/Animation.h"
#include "Managed/Engine/AnimationModule/AnimationPlayables.h"
#include "Managed/Engine/CoreModule/Playables.h"
#include "Managed/Engine/CoreModule/Transform.h"
#include "Tests/Game/AnimationFakes.h"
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

// Builds a handle from bare numbers. The pointer is never followed by the fake natives; it only
// has to be nonzero to count as valid and serves as the key for the scripted type.
PlayableHandle Handle(intptr_t pointer, uint32_t version) { return PlayableHandle{{pointer}, version}; }

TEST_F(PlayablesTest, HandlesAreEqualWhenPointerAndVersionAre)
{
    EXPECT_TRUE(PlayableHandle::op_Equality(Handle(4, 1), Handle(4, 1)));
    EXPECT_FALSE(PlayableHandle::op_Equality(Handle(4, 1), Handle(4, 2)));
    // Equal pointers with different versions must hash apart here, so the version has to take part
    // in the hash.
    EXPECT_NE(Handle(4, 1).GetHashCode(), Handle(4, 2).GetHashCode());
    EXPECT_TRUE(Handle(4, 1).Equals(Ref<Managed::System::Object>(zorbel::Box(Handle(4, 1)))));
    const PlayableOutputHandle output{{4}, 1};
    // The output handle holds the same pointer and version, 4 and 1, but is another type, so the
    // boxed comparison must check the type before the fields.
    EXPECT_FALSE(Handle(4, 1).Equals(Ref<Managed::System::Object>(zorbel::Box(output))));
    EXPECT_FALSE(Handle(4, 1).Equals(Ref<Managed::System::Object>()));
    EXPECT_TRUE(output.Equals(Ref<Managed::System::Object>(zorbel::Box(output))));
    EXPECT_TRUE(Playable{Handle(4, 1)}.Equals(Playable{Handle(4, 1)}));
    EXPECT_FALSE(Playable::get_Null().Equals(Playable{Handle(4, 1)}));
    EXPECT_TRUE(std::isinf(PlayableBinding::DefaultDuration));
    EXPECT_EQ(PlayableBinding::get_None()->Length(), 0);
}

// The address 0x1234 is only compared and hashed, never followed. Two separate wrappers that hold
// it are equal, and a wrapper whose pointer is still zero equals null, although the wrapper itself
// exists.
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
    // The hash is the address itself, so references that are equal also hash alike.
    EXPECT_EQ(a->GetHashCode(), 0x1234);
}

TEST_F(PlayablesTest, TheEntryPointsWriteTheNullPlayableForNoAssetAndTheBaseDuration)
{
    // Starts with a handle that is not null, so the test fails if the entry point leaves the
    // result unwritten.
    Playable out = Playable{Handle(9, 9)};
    // The result goes out through an address passed as an integer, so the variable must stay alive
    // during the call and be of type Playable.
    PlayableAsset::Internal_CreatePlayable(nullptr, PlayableGraph{}, nullptr,
        Managed::System::IntPtr{reinterpret_cast<intptr_t>(&out)});
    EXPECT_TRUE(out.Equals(Playable::get_Null()));
    double duration = 0.0;
    // Unlike creation, which accepts a missing asset, asking for the duration of a null asset
    // raises.
    EXPECT_EQ(Raised([&] {
        PlayableAsset::Internal_GetPlayableAssetDuration(nullptr, Managed::System::IntPtr{reinterpret_cast<intptr_t>(&duration)});
    }).rfind("NullReferenceException", 0), 0u);
}

TEST_F(PlayablesTest, TypedPlayablesRefuseValidHandlesOfAnotherType)
{
    // The fake reports these classes for pointers 7 and 8. Any other nonzero pointer is a valid
    // handle without a type.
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
    // Caught by hand because the test reads the error code from the exception object as well as
    // its description.
    try
    {
        // Pointer 7 is listed as a plain mixer, so the layer mixer has to refuse it.
        layer.ctor(Handle(7, 1));
        ADD_FAILURE() << "no exception";
    }
    catch (const zorbel::ManagedException& e)
    {
        auto* exception = static_cast<Managed::System::Exception*>(e.Get());
        // The constant is above the largest int32_t, so it is written as unsigned and cast to the
        // negative value that the property returns.
        EXPECT_EQ(exception->get_HResult(), static_cast<int32_t>(0x80004002u));
        EXPECT_EQ(Describe(e).rfind("InvalidCastException", 0), 0u);
    }
    // The type check has to come before the handle is stored; otherwise the refused handle would
    // still be found here.
    EXPECT_FALSE(layer.GetHandle().IsValid()) << layer.m_Handle.m_Handle.value << " " << layer.m_Handle.m_Version;
    // An unlisted type is no type at all.
    EXPECT_EQ(Raised([] { AnimationPosePlayable p{}; p.ctor(Handle(3, 1)); }).rfind("InvalidCastException", 0), 0u);

    AnimatorControllerPlayable controller{};
    controller.ctor(Handle(8, 1));
    // Once the playable holds a valid handle it cannot be set again, not even to the same one. The
    // call raises a different exception from a wrong type, and the first handle stays in place.
    EXPECT_EQ(Raised([&] { controller.SetHandle(Handle(8, 1)); }).rfind("InvalidOperationException", 0), 0u);
    EXPECT_TRUE(PlayableHandle::CompareVersion(controller.GetHandle(), Handle(8, 1)));
    AnimatorControllerPlayable wrong{};
    EXPECT_EQ(Raised([&] { wrong.ctor(Handle(7, 1)); }).rfind("InvalidCastException", 0), 0u);
    EXPECT_FALSE(wrong.GetHandle().IsValid());
}

}  // namespace
}  // namespace GameTests

namespace GameTests {
namespace {

using namespace Managed::OrvanEngine;
using zorbel::Ref;

class AnimationApiTest : public GameTest
{
protected:
    // A wrapper over a live native object, as the engine would hand one out.
    Ref<Animation> MakeAnimation()
    {
        Ref<GameObject> object = Make("Animated");
        Ref<Animation> animation = zorbel::Allocate<Animation>();
        // Borrows the transform's native pointer so that the wrapper does not count as destroyed.
        // The pointer is not the wrapper's own, and the tests that use it set it back to zero
        // before they end.
        animation->m_CachedPtr = object->get_transform()->m_CachedPtr;
        return animation;
    }
};

// The overloads without a mode pass 0, and StopAll arrives as 4. The native answer is switched
// from true to false halfway, so a fixed return value could not satisfy both pairs. The journal
// also shows that playing without a name goes to a native call of its own.
TEST_F(AnimationApiTest, PlayOverloadsPassModeZeroAndTheNativeAnswer)
{
    Ref<Animation> animation = MakeAnimation();
    AnimationFakes::Get().playResult = true;
    EXPECT_TRUE(animation->Play(Managed::System::String::FromUtf8("Walk")));
    EXPECT_TRUE(animation->Play());
    AnimationFakes::Get().playResult = false;
    EXPECT_FALSE(animation->Play(Managed::System::String::FromUtf8("Run"), PlayMode::StopAll));
    EXPECT_FALSE(animation->Play(PlayMode::StopAll));
    animation->Stop();
    EXPECT_EQ(AnimationFakes::Get().calls,
        (std::vector<std::string>{"Play Walk 0", "PlayDefault 0", "Play Run 4", "PlayDefault 4", "Stop"}));
    animation->m_CachedPtr.value = 0;
}

TEST_F(AnimationApiTest, TheStateEnumeratorStartsBeforeTheFirstState)
{
    Ref<Animation> animation = MakeAnimation();
    AnimationFakes::Get().stateCount = 2;
    Ref<Managed::System::Collections::IEnumerator> states = animation->GetEnumerator();
    // Read before the first MoveNext, when the index is still -1. The result is not looked at; the
    // call is there for the -1 it leaves in the list of states asked for.
    states->get_Current();
    EXPECT_TRUE(states->MoveNext());
    auto first = zorbel::As<AnimationState>(states->get_Current());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->m_Ptr.value, 1);
    EXPECT_TRUE(states->MoveNext());
    EXPECT_FALSE(states->MoveNext());
    // Two states allow two moves, to index 0 and 1, and the third returns false. Index 1 is
    // missing from the list because moving asks for no state; only reading the current one does.
    EXPECT_EQ(AnimationFakes::Get().statesAsked, (std::vector<int32_t>{-1, 0}));
    animation->m_CachedPtr.value = 0;
}

TEST_F(AnimationApiTest, TheOverrideNotificationReachesItsSubscribersOrNobody)
{
    Ref<AnimatorOverrideController> controller = zorbel::Allocate<AnimatorOverrideController>();
    AnimatorOverrideController::OnInvalidateOverrideController(controller);   // no subscriber: nothing happens
    // A null controller raises, whereas one without subscribers is passed over quietly.
    EXPECT_EQ(Raised([] { AnimatorOverrideController::OnInvalidateOverrideController(nullptr); }).rfind(
                  "NullReferenceException", 0),
        0u);
    Ref<AnimationEvent> event = zorbel::New<AnimationEvent>();
    EXPECT_EQ(event->m_Time, 0.0f);
    // A new event holds empty strings and not null ones, so their length can be read without a
    // null check.
    EXPECT_EQ(event->m_FunctionName->get_Length(), 0);
    EXPECT_EQ(event->m_StringParameter->get_Length(), 0);
    EXPECT_FALSE(event->m_StateSender);
}

}  // namespace
}  // namespace GameTests
