// Stand-ins registered under the engine's names for the 2D physics and playable-handle natives, whose bindings are
// not built yet: setters are recorded per native object and answered back, queries answer a scripted hit and record
// what they were asked, handles answer their validity and a scripted type.
#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include "Managed/Engine/Physics2DModule/Physics2D.h"

namespace GameTests::Physics2DFakes {

struct Query
{
    const char* call = "";
    Managed::OrvanEngine::Vector3 origin{};
    Managed::OrvanEngine::Vector3 direction{};
    float distance = 0.0f;
    int32_t layerMask = 0;
    Managed::OrvanEngine::ContactFilter2D filter{};
    int32_t scene = 0;
};

struct State
{
    std::map<const void*, int32_t> bodyTypes;
    std::map<const void*, int32_t> constraints;
    std::map<const void*, float> masses;
    std::map<const void*, float> gravityScales;
    std::map<const void*, float> forceMagnitudes;
    std::vector<Managed::OrvanEngine::Vector2> forces;
    std::vector<int32_t> forceModes;
    bool queriesHitTriggers = false;
    int32_t sceneHandle = 7;
    int32_t sceneFetches = 0;
    Managed::OrvanEngine::RaycastHit2D hit{};
    int32_t hitCount = 0;
    std::vector<Query> queries;

    // Playable handles: valid when their pointer is not zero; their type by pointer (none when not listed).
    std::map<intptr_t, const zorbel::Class*> playableTypes;
};

State& Get();
void Reset();
// Before the runtime starts.
void Register();

}  // namespace GameTests::Physics2DFakes
