// The Animator's stream handles: the three warnings of transform handles that cannot be resolved, value indices
// taken from the evaluation constant, scene properties read before and written after the animation (only when
// changed), a destroyed target forgotten, and the hidden clip that binds every handled property.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Runtime/Animation/AnimationBindingRegistry.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorStreamBindings.h"
#include "Runtime/Animation/Playables/AnimationEvalRecords.h"
#include "Runtime/Animation/Stridel/AvatarConstant.h"
#include "Runtime/Objects/ClassTable.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Tests/Runtime/Transform/TransformTestObjects.h"
#include "Tests/Support/Animation/TestSkeleton.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// A component with one animatable float.
class StreamedValueComponent : public Orvan::Component
{
    ORVAN_DECLARE_OBJECT_CLASS(StreamedValueComponent)
public:
    StreamedValueComponent(MemLabelId label, ObjectCreationMode mode) : Orvan::Component(label, mode) {}
    // The name given here is the string LevelBinding passes to CreateGenericBinding, so the two
    // must be renamed together or the handles no longer find the field.
    void TransferTypeTree(TypeTreeBuilderTransfer& transfer) override { transfer.Transfer(m_Level, "m_Level"); }
    // Both this starting value and the 0.75 written later are exact in binary floating point,
    // which lets the tests compare with EXPECT_EQ.
    float m_Level = 0.25f;
};
}

ORVAN_IMPLEMENT_EXTRA_CLASS(StreamedValueComponent, "StreamedValueComponent", 901730, GetClassType(kClassRow_Component), false)

namespace
{
// Each test gets a Root with one child, Arm, that carries the target component, plus a fresh
// binding registry. LevelBinding needs that registry, so it is created before the scene and
// destroyed after it.
class AnimatorStreamBindingsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        orvan::test::EnsureTransformSystemStarted();
        CreateAnimationBindingRegistry();
        root = orvan::test::MakeTransformObject("Root");
        arm = orvan::test::MakeTransformObject("Arm", root);
        target = CreateObject<StreamedValueComponent>();
        // The component is appended last and without an awake call. Tests that destroy it on their
        // own rely on this place and take it out again with pop_back.
        arm->GetGameObject().AppendComponentNoAwake(*target);
    }
    void TearDown() override
    {
        orvan::test::DestroyTransformTree(root);
        DestroyAnimationBindingRegistry();
    }

    // Fills a handle by hand, without the registry. The kind goes into the attribute: 1 is
    // position and 3 is scale, while 7 names no transform property. The property name stays
    // m_LocalPosition whatever the kind, because here it only has to appear in the warning text.
    static PropertyStreamHandle TransformHandle(const char* path, uint32_t pathHash, uint32_t kind)
    {
        PropertyStreamHandle handle;
        handle.binding.path = pathHash;
        handle.binding.attribute = kind;
        handle.binding.typeID = Transform::GetClassTypeStatic()->persistentTypeID;
        handle.path = path;
        handle.propertyName = "m_LocalPosition";
        return handle;
    }
    GenericBinding LevelBinding(const char* path)
    {
        GenericBinding binding;
        GetAnimationBindingRegistry()->CreateGenericBinding(core::string(path), StreamedValueComponent::GetClassTypeStatic(), 0,
            core::string("m_Level"), false, binding);
        return binding;
    }
    // Keeps the order in which the warnings were logged and drops entries of other types, so a
    // test can compare the whole list at once.
    static std::vector<std::string> Warnings(const orvan::test::LogCapture& log)
    {
        std::vector<std::string> out;
        for (const orvan::test::CapturedLogEntry& entry : log.Entries())
            if (entry.type == LogType_Warning)
                out.push_back(entry.message);
        return out;
    }

    Transform* root = nullptr;
    Transform* arm = nullptr;
    StreamedValueComponent* target = nullptr;
};

TEST_F(AnimatorStreamBindingsTest, TransformHandlesResolveThroughTheSkeletonOrWarn)
{
    const uint32_t armHash = ComputeTransformPathHash(*root, *arm);
    // Node 0 is the root with parent -1 and hash 0; node 1 is its child and carries Arm's path
    // hash. A handle finds its node through that hash.
    orvan::test::TestSkeleton skeleton({-1, 0}, {0, armHash});
    stridel::AvatarConstant withSkeleton;
    withSkeleton.m_AvatarSkeleton.Set(&skeleton.skeleton);
    // Its skeleton is never set, which is the case the last part of this test reports as an
    // invalid avatar.
    stridel::AvatarConstant withoutSkeleton;
    // Node 1 (Arm): position 4, rotation 5, scale 6.
    const int32_t nodeToValue[] = {-1, -1, -1, 4, 5, 6};

    AnimatorStreamBindings streams;
    // The order of these four handles matters: the expected warnings follow it and the results are
    // checked by position.
    streams.AddPropertyStreamHandle(TransformHandle("Arm", armHash, 1));
    streams.AddPropertyStreamHandle(TransformHandle("Arm", armHash, 3));
    streams.AddPropertyStreamHandle(TransformHandle("Leg", 12345u, 1));
    // Arm itself is found, but kind 7 has no value on a node, so the warning names the property
    // and not the hierarchy.
    streams.AddPropertyStreamHandle(TransformHandle("Arm", armHash, 7));

    Animator* animator = CreateObject<Animator>();
    AnimationEvalConstant constant;
    constant.avatar = &withSkeleton;
    constant.nodeToValue = nodeToValue;
    constant.animator = animator;
    {
        // The inner scope ends this capture before the second resolve, which gets a log of its
        // own.
        orvan::test::LogCapture log;
        streams.ResolveStreamBindings(constant);
        EXPECT_EQ(Warnings(log), (std::vector<std::string>{
                                     "Could not resolve 'Leg' because it is not a child Transform in the Animator hierarchy.",
                                     "Could not resolve 'Arm' for property m_LocalPosition"}));
        // Scripting warnings on the Animator they concern.
        for (const orvan::test::CapturedLogEntry& entry : log.Entries())
        {
            EXPECT_EQ(entry.mode, kScriptingWarning);
            EXPECT_EQ(entry.instanceID, animator->GetInstanceID());
        }
    }
    std::vector<PropertyStreamHandle>& handles = streams.GetPropertyStreamHandles();
    // Each node has three entries in nodeToValue: position, rotation, scale. Arm is node 1, so its
    // position is entry 1 * 3 + 0, holding 4, and its scale is entry 1 * 3 + 2, holding 6.
    EXPECT_EQ(handles[0].valueIndex, 4);
    EXPECT_EQ(handles[0].skeletonNodeIndex, 1);
    EXPECT_EQ(handles[1].valueIndex, 6);
    EXPECT_EQ(handles[2].valueIndex, -1);
    EXPECT_EQ(handles[3].valueIndex, -1);

    // Resolving again works on the same handles. Without a skeleton each of the four warns, and
    // the first goes from index 4 back to -1, so no index of an earlier resolve survives.
    constant.avatar = &withoutSkeleton;
    orvan::test::LogCapture log;
    streams.ResolveStreamBindings(constant);
    ASSERT_EQ(Warnings(log).size(), 4u);
    EXPECT_EQ(Warnings(log)[0],
        "Could not resolve 'Arm' because the avatar is invalid. Please assign a valid Avatar or create one with AvatarBuilder.");
    EXPECT_EQ(handles[0].valueIndex, -1);
    DestroyObjectImmediately(animator);
}

TEST_F(AnimatorStreamBindingsTest, OtherHandlesTakeTheIndexOfTheirBindingAndTheClipBindsThemAll)
{
    const GenericBinding level = LevelBinding("Arm");
    // The two bindings differ only in their path. The handle for Arm must get index 1; a match on
    // the attribute alone would stop at index 0.
    GenericBinding floats[2] = {LevelBinding("Root"), level};
    AnimatorStreamBindings streams;
    PropertyStreamHandle handle;
    handle.binding = level;
    handle.path = "Arm";
    handle.propertyName = "m_Level";
    handle.valueType = kBindFloat;
    streams.AddPropertyStreamHandle(handle);
    // This handle has no entry among the float bindings, yet the clip must still contain it: kind
    // 3 becomes the one scale curve and m_Level the one float curve.
    streams.AddPropertyStreamHandle(TransformHandle("Arm", ComputeTransformPathHash(*root, *arm), 3));

    AnimationEvalConstant constant;
    constant.floatBindingCount = 2;
    constant.floatBindings = floats;
    orvan::test::LogCapture log;
    streams.ResolveStreamBindings(constant);
    EXPECT_EQ(streams.GetPropertyStreamHandles()[0].valueIndex, 1);

    AnimationClip* clip = streams.GetBindingClip();
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->GetFloatCurves().size(), 1u);
    EXPECT_EQ(clip->GetScaleCurves().size(), 1u);
    EXPECT_EQ(clip->GetHideFlags(), 61u);
    // Built once; asked again it is the same clip.
    EXPECT_EQ(streams.GetBindingClip(), clip);
}

// The Animator's clean-up: the binding clip goes and the record lets go of the scene objects it watched, so
// they may go after the record (a watch left behind would report into freed memory).
TEST_F(AnimatorStreamBindingsTest, DestroyingTheStreamBindingsDropsTheClipAndTheirWatch)
{
    // Held by pointer so that the record can be destroyed in the middle of the test, before the
    // scene objects it watched.
    auto streams = std::make_unique<AnimatorStreamBindings>();
    PropertyStreamHandle handle;
    handle.binding = LevelBinding("Arm");
    handle.path = "Arm";
    handle.propertyName = "m_Level";
    handle.valueType = kBindFloat;
    streams->AddPropertyStreamHandle(handle);
    streams->AddScenePropertyHandle(LevelBinding(""), *arm);
    streams->AddSceneTransformHandle(*arm);
    AnimationEvalConstant constant;
    // The constant lists no bindings. The scene property still finds its target, because it is
    // looked up on the given Transform and not in the constant.
    streams->ResolveStreamBindings(constant);
    AnimationClip* clip = streams->GetBindingClip();
    ASSERT_NE(clip, nullptr);
    // The ID is kept because the clip pointer must not be used once the clip is destroyed; looking
    // the ID up shows whether the object still exists.
    const int32_t clipID = clip->GetInstanceID();
    ASSERT_EQ(streams->GetScenePropertyHandles()[0].resolved.targetObject, target);

    // The handle entries stay in their lists and only their object pointers are cleared, which is
    // why index 0 can still be read below.
    streams->DestroyStreamBindings();
    EXPECT_EQ(InstanceIdToObject(clipID), nullptr);
    EXPECT_EQ(streams->GetScenePropertyHandles()[0].resolved.targetObject, nullptr);
    EXPECT_EQ(streams->GetSceneTransformHandles()[0].transform, nullptr);
    streams.reset();
    // Takes the target out of Arm's component list and clears its link back before destroying it.
    // Otherwise Arm would keep a dangling pointer that TearDown would meet when it destroys the
    // tree.
    arm->GetGameObject().GetComponentContainerInternal().pop_back();
    ComponentAccess::SetGameObjectInternal(*target, nullptr);
    DestroyObjectImmediately(target);
}

TEST_F(AnimatorStreamBindingsTest, ScenePropertiesAreReadAndWrittenOnlyWhenChangedUntilTheirTargetGoes)
{
    AnimatorStreamBindings streams;
    streams.AddScenePropertyHandle(LevelBinding(""), *arm);
    streams.AddSceneTransformHandle(*arm);
    AnimationEvalConstant constant;
    streams.ResolveStreamBindings(constant);
    // The reference stays valid because no further property handle is added to the list during the
    // test.
    ScenePropertyHandle& handle = streams.GetScenePropertyHandles()[0];
    ASSERT_EQ(handle.resolved.targetObject, target);

    streams.ReadScenePropertyValues();
    EXPECT_EQ(handle.cachedValue, 0.25f);
    // A new cached value alone is not written: the component stays at 0.25 until valueChanged is
    // set. The write then stores 0.75 and clears the flag, so the next write is idle again.
    handle.cachedValue = 0.75f;
    streams.WriteSceneValues();
    EXPECT_EQ(target->m_Level, 0.25f);
    handle.valueChanged = true;
    streams.WriteSceneValues();
    EXPECT_EQ(target->m_Level, 0.75f);
    EXPECT_FALSE(handle.valueChanged);

    // The target goes: the handle is neither read nor written afterwards.
    arm->GetGameObject().GetComponentContainerInternal().pop_back();
    ComponentAccess::SetGameObjectInternal(*target, nullptr);
    DestroyObjectImmediately(target);
    // Destroying the object clears the pointer by itself; no new resolve is needed.
    EXPECT_EQ(handle.resolved.targetObject, nullptr);
    // The flag is set on purpose, so that only the null target can keep the write from going
    // through a pointer to a destroyed object.
    handle.valueChanged = true;
    streams.ReadScenePropertyValues();
    streams.WriteSceneValues();
    // The transform handle is watched separately: losing a component on Arm must not unbind Arm's
    // Transform.
    EXPECT_EQ(streams.GetSceneTransformHandles()[0].transform, arm);
}
}  // namespace
