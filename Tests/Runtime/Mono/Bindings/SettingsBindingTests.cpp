/*
 * Calls the settings entry points by their registered names and checks that they read and write
 * the native managers currently installed in the global slots. The fixture swaps in fresh managers
 * and puts the former ones back afterwards. The reflection test instead replaces the scripting
 * hooks with counting fakes, so it can see when a cached instance is fetched again.
 */
#include <gtest/gtest.h>

#include "Runtime/Cameras/RenderSettings.h"
#include "Runtime/Cameras/RuntimeReflectionSystem.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Tests/Runtime/Mono/Bindings/BindingTestFixture.h"
#include "Zorbel/InternalCall.h"

namespace
{
class SettingsBindingTest : public BindingTest
{
protected:
    // Remembers what the slot held, then resets the new manager before publishing it, so nothing
    // can read it through the slot before its defaults are set.
    template<class T>
    T* Install(int index)
    {
        m_Saved.push_back({index, GetGlobalManager(index)});
        T* manager = CreateObject<T>();
        manager->Reset();
        SetGlobalManager(index, manager);
        m_Made.push_back(manager);
        return manager;
    }
    void TearDown() override
    {
        // The slots are restored first and the managers deleted second, so no slot refers to a
        // deleted manager in between.
        for (const auto& [index, manager] : m_Saved)
            SetGlobalManager(index, manager);
        for (GameManager* manager : m_Made)
            DeleteObject(manager);
        BindingTest::TearDown();
    }

    // The slot index and the manager that Install found there, which may be null.
    std::vector<std::pair<int, GameManager*>> m_Saved;
    std::vector<GameManager*> m_Made;
};

TEST_F(SettingsBindingTest, QualityCallsReachTheCurrentLevelAndFogCallsTheRenderSettings)
{
    auto* setShadowDistance = ZORBEL_ICALL(void(float), "OrvanEngine.QualitySettings::set_shadowDistance(System.Single)");
    auto* getVSyncCount = ZORBEL_ICALL(int32_t(), "OrvanEngine.QualitySettings::get_vSyncCount()");
    auto* getFog = ZORBEL_ICALL(bool(), "OrvanEngine.RenderSettings::get_fog");
    auto* getFogMode = ZORBEL_ICALL(int32_t(), "OrvanEngine.RenderSettings::get_fogMode");
    auto* getFogStart = ZORBEL_ICALL(float(), "OrvanEngine.RenderSettings::get_fogStartDistance");
    auto* getFogEnd = ZORBEL_ICALL(float(), "OrvanEngine.RenderSettings::get_fogEndDistance");
    auto* getFogDensity = ZORBEL_ICALL(float(), "OrvanEngine.RenderSettings::get_fogDensity");
    auto* getFogColor = ZORBEL_ICALL(void(void*), "OrvanEngine.RenderSettings::get_fogColor_Injected");

    // Without the managers nothing is read or written.
    SetGlobalManager(kQualitySettingsIndex, nullptr);
    SetGlobalManager(kRenderSettingsIndex, nullptr);
    // With no manager the setter has nowhere to write and must simply return; the getters fall
    // back to 0 and false.
    setShadowDistance(5.0f);
    EXPECT_EQ(getVSyncCount(), 0);
    EXPECT_FALSE(getFog());

    QualitySettings* quality = Install<QualitySettings>(kQualitySettingsIndex);
    // This points into the installed manager. Writing a field here and reading it through the
    // call, then doing the reverse, proves that both sides share the same level.
    QualitySetting* current = quality->GetCurrentSetting();
    ASSERT_NE(current, nullptr);
    current->vSyncCount = 2;
    EXPECT_EQ(getVSyncCount(), 2);
    setShadowDistance(40.0f);
    EXPECT_EQ(current->shadowDistance, 40.0f);
    // Negative distances are clamped, so -3 is stored as 0.
    setShadowDistance(-3.0f);
    EXPECT_EQ(current->shadowDistance, 0.0f);

    RenderSettings* render = Install<RenderSettings>(kRenderSettingsIndex);
    render->m_Fog = true;
    render->m_FogMode = 1;
    render->m_LinearFogStart = 2.0f;
    render->m_LinearFogEnd = 9.0f;
    render->m_FogDensity = 0.25f;
    // Four different components, so a swapped or shifted channel would show up in the checks
    // below.
    render->m_FogColor = ColorRGBAf(0.1f, 0.2f, 0.3f, 0.4f);
    EXPECT_TRUE(getFog());
    EXPECT_EQ(getFogMode(), 1);
    EXPECT_EQ(getFogStart(), 2.0f);
    EXPECT_EQ(getFogEnd(), 9.0f);
    EXPECT_EQ(getFogDensity(), 0.25f);
    // The call returns the colour through a pointer, so the buffer needs room for four floats.
    // Index 2 is blue (0.3) and index 3 is alpha (0.4).
    float color[4] = {};
    getFogColor(color);
    EXPECT_EQ(color[2], 0.3f);
    EXPECT_EQ(color[3], 0.4f);
}

TEST_F(SettingsBindingTest, MarkingTheReflectionSystemDirtyMakesTheNextUseFetchItAgain)
{
    // Being static, the counter can be used by a lambda that captures nothing. It also outlives
    // the test, so it is set to 0 on each run.
    static int s_Fetches;
    s_Fetches = 0;
    const RuntimeReflectionScripting saved = GetRuntimeReflectionScripting();
    RuntimeReflectionScripting scripting;
    scripting.isRuntimeAvailable = [] { return true; };
    // Each fetch returns a new number, 1 and then 2, so the handle itself tells which fetch
    // produced it.
    scripting.callStatic = [](const char*, const char*, ManagedObjectHandle, bool) -> ManagedObjectHandle { return ManagedObjectHandle(++s_Fetches); };
    GetRuntimeReflectionScripting() = scripting;
    // Drops any instance cached earlier; otherwise the first use below might not fetch and would
    // not return 1.
    ReleaseRuntimeReflectionSystemSettings();

    auto* markDirty = ZORBEL_ICALL(void(), "OrvanEngine.Experimental.Rendering.ScriptableRuntimeReflectionSystemSettings::ScriptingDirtyReflectionSystemInstance");
    EXPECT_EQ(GetRuntimeReflectionSystemSettings(), 1u);
    // The second use still gives 1, so it came from the cache. After markDirty the next use
    // fetches again and gives 2.
    EXPECT_EQ(GetRuntimeReflectionSystemSettings(), 1u);
    markDirty();
    EXPECT_EQ(GetRuntimeReflectionSystemSettings(), 2u);
    EXPECT_EQ(s_Fetches, 2);

    // Released while the fakes are still installed, so the made-up handle 2 never reaches the
    // saved hooks.
    ReleaseRuntimeReflectionSystemSettings();
    GetRuntimeReflectionScripting() = saved;
}
}
