#pragma once
// A started 2D physics module for one test: the manager in the engine's interface slot, the
// settings' class initialisation run (loop functions, change systems, the default scene), and
// optionally loaded settings in global manager slot 14. Everything is undone when the test ends.
#include <gtest/gtest.h>

#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Physics2D/Physics2DModule.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/PhysicsManager2D.h"
#include "Runtime/Physics2D/PhysicsScene2D.h"
#include "Runtime/Physics2D/World/World.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"

class Physics2DModuleFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureObjectSystemStarted();
        Physics2DModuleInitialize();
        Physics2DSettings::InitializeClass();
    }

    void TearDown() override
    {
        Physics2DSettings::CleanupClass();
        Physics2DModuleCleanup();
        if (m_Settings != nullptr)
        {
            SetGlobalManager(kPhysics2DSettingsIndex, nullptr);
            DeleteObject(m_Settings);
        }
    }

    // Reset settings in slot 14, as a load would leave them before AwakeAfterLoad.
    Physics2DSettings& InstallSettings()
    {
        if (m_Settings == nullptr)
            m_Settings = CreateObject<Physics2DSettings>(kMemResource);
        m_Settings->Reset();
        SetGlobalManager(kPhysics2DSettingsIndex, m_Settings);
        return *m_Settings;
    }

    PhysicsManager2D& Manager() { return *GetPhysicsManager2D(); }
    PhysicsScene2D& DefaultScene() { return *Manager().GetPhysicsScene(Manager().GetDefaultPhysicsSceneHandle()); }

    // A body beside the ground body makes a scene non-empty.
    orvan::physics2d::Body* AddDynamicBody(PhysicsScene2D& scene)
    {
        orvan::physics2d::BodyDef def;
        def.type = orvan::physics2d::kDynamicBody;
        return scene.world->CreateBody(def);
    }

private:
    Physics2DSettings* m_Settings = nullptr;
};
