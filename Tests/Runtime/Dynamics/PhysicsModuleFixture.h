#pragma once
// A started 3D physics module for one test: the module's interface, the start-up of the physics
// settings' class initialisation and, when a test installs them, reset settings in global manager
// slot 9. The shutdown runs at the end of the test unless the test ran it itself.
#include <gtest/gtest.h>

#include "Runtime/Dynamics/PhysXSDK.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PhysicsModule.h"
#include "Runtime/Dynamics/PhysicsScene.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Tests/Support/Objects/GameObjectTestEnvironment.h"

class PhysicsModuleFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureGameObjectSystemStarted();
        PhysicsModuleInitialize();
        PhysicsStartup();
    }

    void TearDown() override
    {
        PhysicsShutdown();
        PhysicsModuleCleanup();
        if (m_Settings != nullptr)
        {
            SetGlobalManager(kPhysicsManagerIndex, nullptr);
            DeleteObject(m_Settings);
        }
    }

    // Reset settings in slot 9, as a load leaves them before AwakeAfterLoad.
    PhysicsManager& InstallSettings()
    {
        if (m_Settings == nullptr)
            m_Settings = CreateObject<PhysicsManager>(kMemResource);
        m_Settings->Reset();
        SetGlobalManager(kPhysicsManagerIndex, m_Settings);
        return *m_Settings;
    }

    static PhysicsScene& DefaultScene() { return *GetPhysicsScene(GetDefaultPhysicsSceneHandle()); }
    static physkit::Material* KitMaterialZero()
    {
        physkit::Material* material = nullptr;
        return GetPxPhysics()->getMaterials(&material, 1, 0) == 1 ? material : nullptr;
    }

private:
    PhysicsManager* m_Settings = nullptr;
};
