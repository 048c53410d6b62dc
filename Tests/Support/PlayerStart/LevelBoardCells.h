#pragma once
// For in-process runs of stage level by the real player loop: a game clock the test steps itself,
// and lookups of what the board built (a cell's Animator, named children, named assets).
#include <cstdint>
#include <string>

#include "Game/Board/GridCell.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Scripting/ManagedMonoBehaviourRef.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/PlayerLoop/PlayerLoop.h"
#include "Runtime/Transform/Transform.h"

namespace level_board_cells
{
constexpr double kFrameTime = 1.0 / 30.0;

inline double& ClockSeconds()
{
    static double seconds = 0.0;
    return seconds;
}
// The raw clock the time manager reads.
inline double Clock()
{
    return ClockSeconds();
}
// One frame of the player loop, a thirtieth of a second after the last.
inline void Frame()
{
    ClockSeconds() += kFrameTime;
    PlayerLoop();
}

// The first child of parent with that name.
inline Transform* ChildNamed(Transform& parent, const char* name)
{
    for (Transform* child : parent.GetChildren())
        if (std::string(child->GetGameObject().GetName()) == name)
            return child;
    return nullptr;
}

// The Animator under the active board cell with that index ("AnimatorHolder/CellAnimator"), and the cell.
inline Animator* BoardCellAnimator(int32_t index, Game::GridCell** found = nullptr)
{
    dynamic_array<Object*> behaviours(kMemTempAlloc);
    CollectLiveObjectsOfType(MonoBehaviour::GetClassTypeStatic(), behaviours, true);
    for (Object* object : behaviours)
    {
        auto* behaviour = static_cast<MonoBehaviour*>(object);
        if (behaviour->GetClass() != &Game::GridCell::StaticClass() || !behaviour->GetGameObject().IsActiveInHierarchy())
            continue;
        auto* cell = static_cast<Game::GridCell*>(ManagedMonoBehaviourRef::GetInstance(*behaviour));
        if (cell == nullptr || cell->index != index)
            continue;
        if (found != nullptr)
            *found = cell;
        Transform* root = behaviour->GetGameObject().GetTransformPtr();
        Transform* holder = root != nullptr ? ChildNamed(*root, "AnimatorHolder") : nullptr;
        Transform* carrier = holder != nullptr ? ChildNamed(*holder, "CellAnimator") : nullptr;
        return carrier != nullptr ? carrier->GetGameObject().QueryComponent<Animator>() : nullptr;
    }
    return nullptr;
}

// The first live object of class T with that name.
template<class T>
T* LiveObjectNamed(const char* name)
{
    dynamic_array<Object*> objects(kMemTempAlloc);
    CollectLiveObjectsOfType(T::GetClassTypeStatic(), objects, true);
    for (Object* object : objects)
        if (std::string(static_cast<T*>(object)->GetName()) == name)
            return static_cast<T*>(object);
    return nullptr;
}
}
