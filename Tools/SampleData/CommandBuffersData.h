#pragma once
// The command-buffers stage: the camera-sprite scene whose "Main Camera" carries a script listing, at the
// camera's last event, a command buffer that copies the camera's image into a screen-size temporary and blits
// it back through the sample inverting shader: the frame shows the scene's colours inverted. A second script
// there makes a 64 x 64 realtime custom render texture of two zones drawn by the sample zone shader and logs
// its texels once.
#include "Tools/SampleData/BootData.h"

namespace orvan::sample
{
// In level0, after the camera-sprite scene's own objects.
inline constexpr int64_t kCommandBufferScriptAssetLocalID = 60;
inline constexpr int64_t kCommandBufferInvertLocalID = 70;
inline constexpr int64_t kCustomRenderTextureZonesLocalID = 71;
// In the global assets file, after the image-effect shaders.
inline constexpr int64_t kCustomRenderTextureZoneShaderLocalID = 150;

DataFiles MakeCommandBuffersData(SampleDataSession& session);
}
