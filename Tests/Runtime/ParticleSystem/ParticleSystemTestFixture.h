#pragma once
// Particle systems on GameObjects with real Transforms, with a manager of their own for each
// test. Systems are attached without waking, so each test decides when (and whether) one starts.
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/ParticleSystem/ParticleCollisionPreparation.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemManager.h"
#include "Runtime/ParticleSystem/ParticleSystemModules.h"
#include "Runtime/ParticleSystem/ParticleSystemReadOnlyState.h"
#include "Runtime/ParticleSystem/ParticleUpdateContext.h"
#include "Runtime/ParticleSystem/Modules/SubModule.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Tests/Runtime/Transform/TransformTestObjects.h"

class ParticleSystemTest : public testing::Test
{
protected:
    void SetUp() override
    {
        orvan::test::EnsureTransformSystemStarted();
        CreateParticleSystemManager();
    }
    void TearDown() override
    {
        for (Transform* root : m_Roots)
            orvan::test::DestroyTransformTree(root);
        m_Roots.clear();
        DestroyParticleSystemManager();
    }

    ParticleSystemManager& Manager() { return *GetParticleSystemManagerPtr(); }

    // A system on a new root, or on a new child of parent. Its shape module is off, so new
    // particles start at the emitter along its z axis; shape tests turn it on.
    ParticleSystem* AddSystem(const char* name, Transform* parent = nullptr)
    {
        Transform* transform = orvan::test::MakeTransformObject(name, parent);
        if (parent == nullptr)
            m_Roots.push_back(transform);
        auto* system = CreateObject<ParticleSystem>();
        system->Reset();
        system->readOnlyState->playOnAwake = false;
        system->modules->shape.enabled = false;
        transform->GetGameObject().AppendComponentNoAwake(*system);
        return system;
    }
    // A root whose GameObject has a Transform only.
    Transform* AddRoot(const char* name)
    {
        Transform* transform = orvan::test::MakeTransformObject(name);
        m_Roots.push_back(transform);
        return transform;
    }

private:
    std::vector<Transform*> m_Roots;
};

inline Transform& TransformOf(ParticleSystem& system)
{
    return *system.GetGameObject().GetTransformPtr<Transform>();
}

// A stored sub-emitter entry, the module switched on; its lists follow as after a read.
inline void AddStoredSubEmitter(ParticleSystem& parent, const SubEmitterData& data)
{
    SubModule& sub = parent.modules->sub;
    sub.enabled = true;
    sub.subEmitters.push_back(data);
    SubModuleRefreshLists(sub);
}

// What an update's preparation hands a system's passes: a context with its sub-emitters gathered,
// seen by the passes while this lives.
struct ParticleTestCallContext
{
    ParticleTestCallContext(ParticleSystem& system, float deltaTime)
        : context(&system, system.readOnlyState, system.state, deltaTime)
        , scope(system, context)
    {
        GatherSubEmitters(context, system);
    }

    ParticleUpdateContext context;
    ActiveUpdateContextScope scope;
};
