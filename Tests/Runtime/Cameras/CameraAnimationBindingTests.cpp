/*
 * Swaps the process-wide animation module for a recorder, lets the camera's binding register with
 * it, and drives that binding against a real camera. The calls build on each other:
 * GenerateBinding fills a generic binding from a property name, BindValue resolves it for one
 * camera, and only then is the float set or read. The old interface goes back at the end.
 */
#include "Runtime/Cameras/CameraAnimationBinding.h"

#include <gtest/gtest.h>

#include "Runtime/Animation/AnimationInterface.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Tests/Runtime/Cameras/CameraTestObjects.h"

namespace
{
struct RecordingAnimation final : IAnimation
{
    void RegisterAnimationBinding(const TypeDescriptor* type, int customBindingType, IAnimationBinding* binding) override
    {
        registeredType = type;
        registeredNumber = customBindingType;
        registered = binding;
    }
    const TypeDescriptor* registeredType = nullptr;
    int registeredNumber = 0;
    IAnimationBinding* registered = nullptr;
};

class CameraAnimationBindingTest : public orvan::test::CameraTest
{
};

TEST_F(CameraAnimationBindingTest, FieldOfViewAndFocalLengthAreAnimatableWhileTheModuleIsThere)
{
    // A binding left from start-up would make the null check below fail, so it goes before the
    // interface is taken away.
    DestroyCameraAnimationBinding();
    IAnimation* previous = GetAnimationInterface();
    SetAnimationInterface(nullptr);
    CreateCameraAnimationBinding();
    EXPECT_EQ(GetCameraAnimationBinding(), nullptr) << "no animation module, no binding";

    RecordingAnimation animation;
    SetAnimationInterface(&animation);
    CreateCameraAnimationBinding();
    ASSERT_NE(GetCameraAnimationBinding(), nullptr);
    EXPECT_EQ(animation.registered, GetCameraAnimationBinding());
    EXPECT_EQ(animation.registeredType, Camera::GetClassTypeStatic());
    EXPECT_EQ(animation.registeredNumber, 37);

    IAnimationBinding& binding = *animation.registered;
    GenericBinding generic;
    EXPECT_FALSE(binding.GenerateBinding(core::string("m_Depth"), false, generic));
    // The same name is refused with true and accepted with false further down, so here the flag
    // decides and not the property name.
    EXPECT_FALSE(binding.GenerateBinding(core::string("field of view"), true, generic));
    Camera* camera = MakeCamera("Animated");
    ASSERT_TRUE(binding.GenerateBinding(core::string("field of view"), false, generic));
    ResolvedBinding bound;
    EXPECT_NE(binding.BindValue(*camera, generic, bound), nullptr);
    binding.SetFloatValue(bound, 42.0f);
    EXPECT_FLOAT_EQ(camera->GetFieldOfView(), 42.0f);
    EXPECT_FLOAT_EQ(binding.GetFloatValue(bound), 42.0f);
    ASSERT_TRUE(binding.GenerateBinding(core::string("m_FocalLength"), false, generic));
    EXPECT_NE(binding.BindValue(*camera, generic, bound), nullptr);
    EXPECT_FLOAT_EQ(binding.GetFloatValue(bound), camera->GetFocalLength());

    DestroyCameraAnimationBinding();
    EXPECT_EQ(GetCameraAnimationBinding(), nullptr);
    // The recorder lives on this stack frame; the global interface must stop pointing at it before
    // the test returns.
    SetAnimationInterface(previous);
}
}
