/*
 * Overwrites the tier, transparency sorting and built-in shader settings with fixed values,
 * leaving the rest of the object as the caller had it.
 */
#include "Tools/SampleData/SampleGraphicsSettings.h"

#include "Runtime/Cameras/GraphicsSettings.h"

namespace orvan::sample
{
namespace
{
constexpr int32_t kForwardRenderingPath = 1;
}

void ConfigureSampleGraphicsSettings(GraphicsSettings& settings)
{
    for (int tier = 0; tier < 3; ++tier)
    {
        TierGraphicsSettings& options = settings.GetTierSettings(tier);
        options.renderingPath = kForwardRenderingPath;
        options.useHDR = false;
    }
    settings.SetTransparencySortMode(0);
    for (int kind = 0; kind < GraphicsSettings::kBuiltinShaderKindCount; ++kind)
    {
        // Taken by reference, so the assignments change the settings object itself.
        BuiltinShaderSettings& work = settings.GetBuiltinShaderSettings(kind);
        work.m_Mode = 0;
        work.m_Shader = 0;
    }
}
}
