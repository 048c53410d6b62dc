#pragma once
// Game objects with real transforms beside the audio manager on the kit's manual output, an optional time
// manager whose frames last what a test says, and the clean-up of every object a test made.
#include <gtest/gtest.h>

#include <vector>

#include "Modules/Audio/Public/AudioListener.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/TransformHierarchyWalk.h"
#include "Runtime/PlayerLoop/TimeManager.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Modules/Audio/Public/SoundLayerFixture.h"
#include "Tests/Support/Objects/GameObjectTestEnvironment.h"

namespace orvan::test::soundlayer
{
// Game objects with real transforms next to the manager on the kit's manual output.
class AudioSceneTest : public SoundManagerTest
{
protected:
    void SetUp() override
    {
        SoundManagerTest::SetUp();
        EnsureGameObjectSystemStarted();
        m_PreviousWalk = GetTransformHierarchyWalk();
        InstallTransformHierarchyWalk();
    }
    void TearDown() override
    {
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
        {
            GameObject* object = *it;
            while (object->GetComponentCount() > 1)
            {
                Orvan::Component& component = object->GetComponentAt(object->GetComponentCount() - 1);
                object->GetComponentContainerInternal().pop_back();
                ComponentAccess::SetGameObjectInternal(component, nullptr);
                DeleteObject(&component);
            }
        }
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
        {
            Orvan::Component& transform = (*it)->GetComponentAt(0);
            (*it)->GetComponentContainerInternal().pop_back();
            ComponentAccess::SetGameObjectInternal(transform, nullptr);
            DeleteObject(&transform);
            DeleteObject(*it);
        }
        AfterObjectsDeleted();
        if (m_Time != nullptr)
        {
            SetGlobalManager(kTimeManagerIndex, nullptr);
            DeleteObject(m_Time);
            SetTimeManagerRawClock(nullptr);
        }
        SetTransformHierarchyWalk(m_PreviousWalk);
        SoundManagerTest::TearDown();
    }

    // Runs once the test's objects are gone, before the manager shuts down.
    virtual void AfterObjectsDeleted() {}

    GameObject& MakeObject(GameObject* parent = nullptr)
    {
        GameObject* object = CreateObject<GameObject>();
        object->Reset();
        Transform* transform = CreateObject<Transform>();
        transform->Reset();
        object->InsertTransformFirst(*transform);
        object->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        transform->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        if (parent != nullptr)
            transform->SetParent(parent->GetTransformPtr<Transform>());
        m_Objects.push_back(object);
        return *object;
    }
    template<class T>
    T& Add(GameObject& object)
    {
        T* component = CreateObject<T>();
        component->Reset();
        object.AppendComponent(*component);
        return *component;
    }
    AudioListener& ListenerOn(GameObject& object)
    {
        AudioListener& listener = Add<AudioListener>(object);
        object.Activate();
        return listener;
    }
    static Transform& TransformOf(GameObject& object) { return *object.GetTransformPtr<Transform>(); }

    // A time manager whose frames last what the test says.
    void UseTimeManager()
    {
        m_Time = CreateObject<TimeManager>();
        m_Time->Reset();
        m_Time->SetMaximumTimestep(10.0f);
        SetGlobalManager(kTimeManagerIndex, m_Time);
        gClock = 0.0;
        SetTimeManagerRawClock(&Clock);
        m_Time->RestartClocks(true);
        // The frames right after a restart have deltas of their own.
        for (int i = 0; i < 3; ++i)
            AdvanceTime(0.1);
    }
    void AdvanceTime(double seconds)
    {
        gClock += seconds;
        m_Time->AdvanceFrame();
    }
    static double Clock() { return gClock; }
    static inline double gClock = 0.0;

    std::vector<GameObject*> m_Objects;
    TimeManager* m_Time = nullptr;
    const TransformHierarchyWalk* m_PreviousWalk = nullptr;
};
}
