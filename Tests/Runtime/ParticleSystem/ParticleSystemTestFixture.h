#pragma once
// Particle systems on test GameObjects, with a manager of their own for each test. Systems are
// attached without waking, so each test decides when (and whether) one starts.
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemManager.h"
#include "Runtime/ParticleSystem/ParticleSystemModules.h"
#include "Runtime/ParticleSystem/ParticleSystemReadOnlyState.h"
#include "Tests/Support/Objects/GameObjectTestFixture.h"

class ParticleSystemTest : public GameObjectTestFixture
{
protected:
    void SetUp() override
    {
        GameObjectTestFixture::SetUp();
        CreateParticleSystemManager();
    }
    void TearDown() override
    {
        GameObjectTestFixture::TearDown();
        DestroyParticleSystemManager();
    }

    ParticleSystemManager& Manager() { return *GetParticleSystemManagerPtr(); }

    ParticleSystem* AddSystem(const char* name)
    {
        GameObject* go = Root(name);
        auto* system = CreateObject<ParticleSystem>();
        system->Reset();
        system->readOnlyState->playOnAwake = false;
        go->AppendComponentNoAwake(*system);
        return system;
    }
};
