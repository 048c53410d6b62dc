// Stand-ins registered under the engine's names for the sprite renderer and text mesh natives, whose components
// are not built yet: each keeps what was written per native object and answers it back.
#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "Managed/Engine/CoreModule/SerializationTypes.h"

namespace GameTests::RenderingFakes {

struct State
{
    std::map<const void*, Managed::OrvanEngine::Color> spriteColours;
    std::map<const void*, Managed::OrvanEngine::Color> textColours;
    std::map<const void*, std::string> texts;
    int32_t colourWrites = 0;
};

State& Get();
void Reset();
// Before the runtime starts.
void Register();

}  // namespace GameTests::RenderingFakes
