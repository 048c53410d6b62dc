// Stand-ins registered under the engine's names for the sprite renderer and text mesh natives, whose components
// are not built yet: each keeps what was written per native object and answers it back.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Managed/Engine/CoreModule/SerializationTypes.h"
#include "Managed/Engine/TextRenderingModule/TextGenerator.h"

namespace GameTests::RenderingFakes {

struct State
{
    std::map<const void*, Managed::OrvanEngine::Color> spriteColours;
    std::map<const void*, Managed::OrvanEngine::Color> textColours;
    std::map<const void*, std::string> texts;
    int32_t colourWrites = 0;

    // Fonts by native address: dynamic or not. The text layout: calls, what the last one was given, and its answer.
    std::map<const void*, bool> dynamicFonts;
    int32_t generatorsMade = 0;
    std::vector<intptr_t> generatorsDestroyed;
    int32_t populateCalls = 0;
    int32_t lastFontSize = -1;
    int32_t lastFontStyle = -1;
    bool lastBestFit = false;
    int32_t lastVerticalOverflow = -1;
    int32_t lastHorizontalOverflow = -1;
    bool lastUpdateBounds = false;
    uint32_t populateError = 0;
    int32_t characterCount = 0;
    float extentsWidth = 0.0f;
    float extentsHeight = 0.0f;
    // What every populated generator hands out as its vertices.
    std::vector<Managed::OrvanEngine::UIVertex> vertices;
};

State& Get();
void Reset();
// Before the runtime starts.
void Register();

}  // namespace GameTests::RenderingFakes
