/*
 * Swaps a test's own lighting, render and graphics settings into the global manager table around
 * each test and puts the earlier ones back afterwards. SetUp starts the object system through the
 * base fixture, creates the light manager, then installs the settings and the two GI queries.
 * Tests get their lights from MakeLight and change the scene through the lighting, render and
 * graphics pointers.
 */
#pragma once
// Real Light components on real transforms in a light manager, with the scene's lighting, render
// and graphics settings installed and realtime GI supported: what the GI light and change-hash
// code reads.
#include <gtest/gtest.h>

#include "Runtime/Cameras/GraphicsSettings.h"
#include "Runtime/Cameras/Light.h"
#include "Runtime/Cameras/LightManager.h"
#include "Runtime/Cameras/LightSharedSettings.h"
#include "Runtime/Cameras/RenderSettings.h"
#include "Runtime/GI/Enlighten/GIChangeHashes.h"
#include "Runtime/Graphics/GlobalIlluminationQueries.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Tests/Runtime/Transform/TransformTestObjects.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Objects/StoredRecordTesting.h"

class GILightsTest : public orvan::test::TransformObjectTest
{
protected:
    void SetUp() override
    {
        {
            // Starting the object system the first time logs what the scripting stand-in lacks.
            orvan::test::LogCapture quiet;
            TransformObjectTest::SetUp();
        }
        CreateLightManager();
        // The current managers are remembered before anything is replaced. The slots hold
        // lightmap, render and graphics settings in that order, and TearDown relies on the same
        // indices.
        saved[0] = GetGlobalManager(kLightmapSettingsIndex);
        saved[1] = GetGlobalManager(kRenderSettingsIndex);
        saved[2] = GetGlobalManager(kGraphicsSettingsIndex);
        lighting = lightingObjects.Create();
        lighting->Reset();
        render = renderObjects.Create();
        render->Reset();
        graphics = graphicsObjects.Create();
        graphics->Reset();
        SetGlobalManager(kLightmapSettingsIndex, lighting);
        SetGlobalManager(kRenderSettingsIndex, render);
        SetGlobalManager(kGraphicsSettingsIndex, graphics);
        SetRealtimeGISupportQuery([] { return true; });
        // The module's managed question has no scripting behind it here.
        SetLightmapBakeTypeQuery(nullptr);
    }
    void TearDown() override
    {
        // The base fixture comes down while the light manager and the test settings are still
        // installed. The settings holders are members, so they outlive this method and the global
        // table has its old pointers back before they are destroyed.
        TransformObjectTest::TearDown();
        DestroyLightManager();
        SetRealtimeGISupportQuery(nullptr);
        SetGlobalManager(kLightmapSettingsIndex, saved[0]);
        SetGlobalManager(kRenderSettingsIndex, saved[1]);
        SetGlobalManager(kGraphicsSettingsIndex, saved[2]);
    }

    Light* MakeLight(int32_t type, const Vector3f& position = Vector3f(0, 0, 0), const char* name = "Light")
    {
        Transform* t = Root(name);
        t->SetPosition(position);
        Light* light = AddComponent<Light>(t->GetGameObject());
        EXPECT_NE(light, nullptr);
        light->SetType(type);
        light->GetWritableSettings();
        // The position was set before the light existed, so pending transform changes are
        // processed here before the light is handed out. A test that moves it later has to call
        // ApplyTransforms itself.
        ApplyTransforms();
        return light;
    }
    void ApplyTransforms() { GetLightManager()->ProcessTransformChanges(); }

    GameManager* saved[3] = {};
    orvan::test::CreatedObjects<LightmapSettings> lightingObjects;
    orvan::test::CreatedObjects<RenderSettings> renderObjects;
    orvan::test::CreatedObjects<GraphicsSettings> graphicsObjects;
    LightmapSettings* lighting = nullptr;
    RenderSettings* render = nullptr;
    GraphicsSettings* graphics = nullptr;
};
