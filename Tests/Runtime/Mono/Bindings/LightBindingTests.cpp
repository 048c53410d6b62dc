// A light's colour, intensity, range and shadow values through the managed Light, and the fog values the
// managed RenderSettings reads from the scene's settings.
#include <gtest/gtest.h>

#include "Managed/Engine/CoreModule/Lighting.h"
#include "Runtime/Cameras/Light.h"
#include "Runtime/Cameras/LightManager.h"
#include "Runtime/Cameras/RenderSettings.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Mono/Bindings/LightBindings.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Tests/Runtime/Mono/Bindings/BindingTestFixture.h"

namespace
{
using ManagedLight = Managed::OrvanEngine::Light;
using ManagedRenderSettings = Managed::OrvanEngine::RenderSettings;

// Holds one native light together with its managed wrapper, so a test can write on one side and
// read on the other. The light manager is made before the light and destroyed after it.
class LightBindingTest : public BindingTest
{
protected:
    void SetUp() override
    {
        BindingTest::SetUp();
        CreateLightManager();
        // A light of no game object: nothing here needs its transform.
        light = CreateObject<::Light>();
        ASSERT_NE(light, nullptr);
        wrapper = zorbel::As<ManagedLight>(zorbel::Ref<Managed::System::Object>(WrapperForObject(light)));
        ASSERT_TRUE(wrapper);
        // Taken while the light exists: once a test has deleted it, the pointer may no longer be
        // asked for anything.
        lightID = light->GetInstanceID();
    }
    void TearDown() override
    {
        wrapper = nullptr;
        // One test deletes the light itself. Looking it up by ID avoids a second delete without
        // touching the pointer.
        if (FindLiveObject(lightID) != nullptr)
            DeleteObject(light);
        BindingTest::TearDown();
        DestroyLightManager();
    }
    ::Light* light = nullptr;
    int32_t lightID = 0;
    zorbel::Ref<ManagedLight> wrapper;
};

TEST_F(LightBindingTest, TheManagedLightReadsAndWritesItsNativeSettings)
{
    wrapper->set_color(Managed::OrvanEngine::Color{0.25f, 0.5f, 0.75f, 1.0f});
    EXPECT_EQ(light->GetColor(), ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f));
    const Managed::OrvanEngine::Color read = wrapper->get_color();
    // 0.25, 0.5 and 0.75 are exact in binary, so plain equality is enough here and for the other
    // values in this test.
    EXPECT_EQ(read.b, 0.75f);
    wrapper->set_intensity(-2.0f);
    EXPECT_EQ(wrapper->get_intensity(), 0.0f) << "a negative intensity becomes 0";
    wrapper->set_intensity(1.5f);
    EXPECT_EQ(light->GetIntensity(), 1.5f);
    wrapper->set_range(4.0f);
    EXPECT_EQ(light->GetRange(), 4.0f);
    wrapper->set_shadows(2);
    wrapper->set_shadowBias(0.125f);
    wrapper->set_shadowStrength(0.5f);
    EXPECT_EQ(light->GetSettings().shadows.type, 2);
    EXPECT_EQ(light->GetSettings().shadows.bias, 0.125f);
    EXPECT_EQ(wrapper->get_shadowStrength(), 0.5f);
}

TEST_F(LightBindingTest, ADestroyedLightRaisesTheNullReference)
{
    // The wrapper stays behind with no light under it; getter and setter must both raise instead
    // of reaching freed memory.
    DeleteObject(light);
    EXPECT_EQ(Raised([&] { wrapper->get_intensity(); }), "NullReferenceException: ");
    EXPECT_EQ(Raised([&] { wrapper->set_shadowBias(1.0f); }), "NullReferenceException: ");
}

TEST_F(LightBindingTest, TheManagedRenderSettingsReadTheScenesFog)
{
    GameManager* saved = GetGlobalManager(kRenderSettingsIndex);
    RenderSettings* settings = CreateObject<RenderSettings>();
    settings->m_Fog = true;
    settings->m_FogMode = 2;
    settings->m_LinearFogStart = 3.0f;
    settings->m_LinearFogEnd = 30.0f;
    settings->m_FogDensity = 0.5f;
    // Each channel has its own value, so the green read below would not match if the channels were
    // swapped.
    settings->m_FogColor = ColorRGBAf(0.5f, 0.25f, 0.125f, 1.0f);
    SetGlobalManager(kRenderSettingsIndex, settings);
    EXPECT_TRUE(ManagedRenderSettings::get_fog());
    EXPECT_EQ(ManagedRenderSettings::get_fogMode(), 2);
    EXPECT_EQ(ManagedRenderSettings::get_fogStartDistance(), 3.0f);
    EXPECT_EQ(ManagedRenderSettings::get_fogEndDistance(), 30.0f);
    EXPECT_EQ(ManagedRenderSettings::get_fogDensity(), 0.5f);
    EXPECT_EQ(ManagedRenderSettings::get_fogColor().g, 0.25f);
    // Restored before the delete, so the slot does not name a destroyed object. A failed EXPECT
    // does not end the test, so this line is still reached after one.
    SetGlobalManager(kRenderSettingsIndex, saved);
    DeleteObject(settings);
}
}
