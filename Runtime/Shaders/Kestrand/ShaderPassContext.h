#pragma once
// What a draw applies a pass with besides the material: the active keywords, the global property
// values, and whether the pass's stencil state is set or only its reference.
#include <cstdint>

#include "Runtime/Profiler/ShaderKeywordSet.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

struct ShaderPassContext
{
    ShaderKeywordSet keywords{};
    ShaderPropertySheet properties{kMemShader};
    bool applyStencilState = true;
};

// The one context holding the global keywords and properties; null outside graphics start-up
// and clean-up.
ShaderPassContext* GetSharedPassContext();
void CreateSharedPassContext();
void DestroySharedPassContext();
// Render loops copy the shared context into a local one before changing keywords for a pass.
void CopyPassContext(ShaderPassContext& destination, const ShaderPassContext& source);
