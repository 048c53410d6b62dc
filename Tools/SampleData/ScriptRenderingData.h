#pragma once
// The script-rendering stage: an orthographic "Main Camera" carrying ScriptRenderingProbe, which draws a 4 x 4
// texture of red, green, blue and white quadrants into a 64 x 64 render texture and that over the whole screen
// after each render. The boot data's sprite shaders supply the copy shader the blits draw with.
#include "Tools/SampleData/BootData.h"

namespace orvan::sample
{
inline constexpr int64_t kScriptRenderingCameraLocalID = 100;

DataFiles MakeScriptRenderingData(SampleDataSession& session);
}
