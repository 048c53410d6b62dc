/*
 * Checks how animation curves reach the properties of a light. A recording animation interface is
 * installed before the light binding registers itself, so the tests hold the same binding object
 * an animation module would get. They then walk its path: a property path becomes a generic
 * binding, that is resolved against a light, and floats are written and read through the result.
 * Writes must follow the light's own rules for clamping and for shared settings.
 */
#include "Runtime/Cameras/LightAnimationBinding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Runtime/Animation/AnimationInterface.h"
#include "Runtime/Cameras/Light.h"
#include "Runtime/Cameras/LightManager.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/ClassTable.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Tests/Runtime/Transform/TransformTestObjects.h"

namespace light_binding_tests
{
// Stands in for the animation module: it keeps the last registration and counts the calls. It does
// not own the binding.
struct RecordingLightAnimation final : IAnimation
{
    void RegisterAnimationBinding(const TypeDescriptor* type, int customBindingType, IAnimationBinding* binding) override
    {
        registeredType = type;
        registeredNumber = customBindingType;
        registered = binding;
        ++calls;
    }
    const TypeDescriptor* registeredType = nullptr;
    int registeredNumber = 0;
    IAnimationBinding* registered = nullptr;
    int calls = 0;
};

// Installs the recorder around each test and puts the previous interface back afterwards.
class LightAnimationBindingTest : public orvan::test::TransformObjectTest
{
protected:
    void SetUp() override
    {
        TransformObjectTest::SetUp();
        CreateLightManager();
        // Drops any binding left from before, so that the registration below reaches the recorder
        // exactly once.
        UnregisterLightAnimationBinding();
        m_Previous = GetAnimationInterface();
        SetAnimationInterface(&animation);
        RegisterLightAnimationBinding();
        light = AddComponent<Light>(Root("Light")->GetGameObject());
    }
    void TearDown() override
    {
        // The lights go first, while the light manager they are listed in still exists. The
        // binding is unregistered before the previous interface comes back.
        TransformObjectTest::TearDown();
        DestroyLightManager();
        UnregisterLightAnimationBinding();
        SetAnimationInterface(m_Previous);
    }
    // Binds the path on the light; false when it does not bind.
    bool Bind(const char* path, ResolvedBinding& bound)
    {
        // The false says that the curve holds floats and not object references; with true the path
        // does not bind.
        GenericBinding generic;
        if (!animation.registered->GenerateBinding(core::string(path), false, generic))
            return false;
        return animation.registered->BindValue(*light, generic, bound) != nullptr;
    }
    void Write(const char* path, float value)
    {
        ResolvedBinding bound;
        ASSERT_TRUE(Bind(path, bound)) << path;
        animation.registered->SetFloatValue(bound, value);
    }

    RecordingLightAnimation animation;
    Light* light = nullptr;
    IAnimation* m_Previous = nullptr;
};

TEST_F(LightAnimationBindingTest, RegistersFourteenPropertiesUnderKind25OnlyWithTheModule)
{
    EXPECT_EQ(animation.calls, 1);
    EXPECT_EQ(animation.registeredNumber, 25);
    EXPECT_EQ(animation.registeredType, Light::GetClassTypeStatic());
    ASSERT_NE(GetLightAnimationBinding(), nullptr);
    // Ten single-value paths, the ones written in WritesGoThroughTheLightsSettings, and four
    // colour channels make 14.
    EXPECT_EQ(GetLightAnimationBinding()->GetPropertyCount(), 14u);

    // The old binding has to go first, or the null check below would find it instead of testing
    // the new registration.
    UnregisterLightAnimationBinding();
    SetAnimationInterface(nullptr);
    RegisterLightAnimationBinding();
    EXPECT_EQ(GetLightAnimationBinding(), nullptr) << "no animation module, no binding";
}

TEST_F(LightAnimationBindingTest, UnknownPathsAndObjectReferenceCurvesDoNotBind)
{
    GenericBinding generic;
    EXPECT_FALSE(animation.registered->GenerateBinding(core::string("m_Intensity"), true, generic));
    EXPECT_FALSE(animation.registered->GenerateBinding(core::string("m_BounceIntensity"), false, generic));
    // The colour binds only channel by channel, as in m_Color.r, and not as a whole.
    EXPECT_FALSE(animation.registered->GenerateBinding(core::string("m_Color"), false, generic));
    ASSERT_TRUE(animation.registered->GenerateBinding(core::string("m_DrawHalo"), false, generic));
    ResolvedBinding bound;
    EXPECT_EQ(animation.registered->BindValue(*light, generic, bound), GetMessageParameterType(kParameterType_bool));
    // The same generic binding resolved just above, so the object reference flag alone makes it
    // fail.
    generic.isPPtrCurve = 1;
    EXPECT_EQ(animation.registered->BindValue(*light, generic, bound), nullptr);
}

TEST_F(LightAnimationBindingTest, WritesGoThroughTheLightsSettings)
{
    struct Case
    {
        const char* path;
        float written;
        float read;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The halo flag is a float test with a small tolerance: 0.0005 counts as off, while -0.002 is
    // on because its sign does not matter. A negative or NaN range is stored as 0.
    const Case cases[] = {
        {"m_DrawHalo", 0.0005f, 0.0f},
        {"m_DrawHalo", -0.002f, 1.0f},
        {"m_DrawHalo", 0.0f, 0.0f},
        {"m_Range", -1.0f, 0.0f},
        {"m_Range", nan, 0.0f},
        {"m_Range", 4.5f, 4.5f},
        {"m_Intensity", 2.5f, 2.5f},
        {"m_SpotAngle", 50.0f, 50.0f},
        {"m_CookieSize", 3.0f, 3.0f},
        {"m_Shadows.m_Strength", 0.25f, 0.25f},
        {"m_Shadows.m_Bias", 0.5f, 0.5f},
        {"m_Shadows.m_NormalBias", 1.5f, 1.5f},
        {"m_Shadows.m_NearPlane", 0.7f, 0.7f},
        {"m_ColorTemperature", 5000.0f, 5000.0f},
    };
    for (const Case& c : cases)
    {
        ResolvedBinding bound;
        ASSERT_TRUE(Bind(c.path, bound)) << c.path;
        animation.registered->SetFloatValue(bound, c.written);
        EXPECT_EQ(animation.registered->GetFloatValue(bound), c.read) << c.path << " " << c.written;
    }
    // The last halo row wrote 0, so the light itself must report the halo as off.
    EXPECT_FALSE(light->GetDrawHalo());
    EXPECT_FLOAT_EQ(light->GetSettings().spotAngle, 50.0f);
    EXPECT_FLOAT_EQ(light->GetSettings().colorTemperature, 5000.0f);
}

// Each write changes one channel and keeps the others as they are now. The alpha of 0.9, written
// first, must survive the three writes after it.
TEST_F(LightAnimationBindingTest, TwoColourChannelCurvesBothApply)
{
    light->SetColor(ColorRGBAf(0.1f, 0.2f, 0.3f, 0.4f));
    Write("m_Color.a", 0.9f);
    Write("m_Color.r", 0.6f);
    Write("m_Color.g", 0.7f);
    Write("m_Color.b", 0.8f);
    EXPECT_EQ(light->GetColor(), ColorRGBAf(0.6f, 0.7f, 0.8f, 0.9f));
}

TEST_F(LightAnimationBindingTest, AWriteToASharedSettingsBlockLeavesTheHolderItsCopy)
{
    LightSharedSettings* held = light->GetLightSettings();
    // A second reference makes the block shared, so the write below has to copy it instead of
    // changing what the holder sees.
    held->refCount.fetch_add(1);
    Write("m_Intensity", 3.0f);
    EXPECT_NE(light->GetLightSettings(), held);
    EXPECT_FLOAT_EQ(held->intensity, 1.0f);
    EXPECT_FLOAT_EQ(light->GetIntensity(), 3.0f);
    // Gives back the reference taken above; the light has already moved to its own copy.
    ReleaseLightSharedSettings(held);
}
}
