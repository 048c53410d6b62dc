// The light's shadow bindings: types outside 0 to 2 raise and change nothing; strengths are clamped to 0..1 with a
// warning naming the value given, NaN becoming 1.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Managed/Engine/CoreModule/GameObject.h"
#include "Runtime/Cameras/Light.h"
#include "Runtime/Cameras/LightManager.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"
#include "Tests/Runtime/Mono/Bindings/BindingTestFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Zorbel/InternalCall.h"

namespace
{
using zorbel::Ref;

// Works on a light attached to a real game object and calls the bindings directly by name, with
// the light's wrapper as the first argument.
class LightShadowBindingTest : public BindingTestWithScenes
{
protected:
    void SetUp() override
    {
        BindingTestWithScenes::SetUp();
        CreateLightManager();
        Ref<Managed::OrvanEngine::GameObject> holder = zorbel::New<Managed::OrvanEngine::GameObject>(Managed::System::String::FromUtf8("Lamp"));
        // The test never deletes the light itself: it is a component of this tracked object.
        Track(holder);
        light = AddComponent<Light>(*static_cast<::GameObject*>(GetCachedPtr(holder.Object())));
        ASSERT_NE(light, nullptr);
        wrapper = WrapperForObject(light);
    }
    void TearDown() override
    {
        // The base teardown comes first, so the light manager is still there while the fixture's
        // objects are cleaned up.
        BindingTestWithScenes::TearDown();
        DestroyLightManager();
    }
    template<class F>
    static F* Call(const char* name)
    {
        // The lookup returns an untyped pointer, so nothing checks F against the real function; a
        // wrong signature would compile and fail only when called.
        return reinterpret_cast<F*>(const_cast<void*>(zorbel::LookupInternalCall(name, nullptr)));
    }

    Light* light = nullptr;
    ScriptingObjectRef wrapper = nullptr;
};

TEST_F(LightShadowBindingTest, ShadowTypesOutsideTheirRangeRaiseAndStrengthsAreClamped)
{
    auto* setShadows = Call<void(ScriptingObjectRef, int32_t)>("OrvanEngine.Light::set_shadows");
    auto* getStrength = Call<float(ScriptingObjectRef)>("OrvanEngine.Light::get_shadowStrength");
    auto* setStrength = Call<void(ScriptingObjectRef, float)>("OrvanEngine.Light::set_shadowStrength");
    ASSERT_TRUE(setShadows && getStrength && setStrength);
    // A value other than 0 is stored first, so the check after the refusal can tell unchanged from
    // reset.
    setShadows(wrapper, 2);
    EXPECT_EQ(light->GetSettings().shadows.type, 2);
    EXPECT_EQ(Raised([&] { setShadows(wrapper, 3); }), "ArgumentException: Invalid value for shadows");
    EXPECT_EQ(light->GetSettings().shadows.type, 2) << "the light is unchanged";

    // 1.5 is cut to 1 and -0.2 raised to 0. NaN fails every ordered comparison, so a plain clamp
    // could let it through; 0.5 must pass without a warning.
    const struct
    {
        float given;
        float stored;
        bool warns;
    } cases[] = {{1.5f, 1.0f, true}, {-0.2f, 0.0f, true}, {NAN, 1.0f, true}, {0.5f, 0.5f, false}};
    for (const auto& c : cases)
    {
        orvan::test::LogCapture log;
        setStrength(wrapper, c.given);
        EXPECT_EQ(getStrength(wrapper), c.stored) << c.given;
        EXPECT_EQ(log.Count(), c.warns ? 1u : 0u) << c.given;
        // The count is tested again because the EXPECT above does not stop the test, and the first
        // entry must exist before it is read.
        if (c.warns && log.Count() == 1)
        {
            EXPECT_EQ(log.Entries()[0].type, LogType_Warning);
        }
    }
}
}  // namespace
