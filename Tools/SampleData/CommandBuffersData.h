#pragma once
// The command-buffers stage: the camera-sprite scene whose "Main Camera" carries a script listing, at the
// camera's last event, a command buffer that copies the camera's image into a screen-size temporary and blits
// it back through the sample inverting shader: the frame shows the scene's colours inverted.
#include "Tools/SampleData/BootData.h"

namespace orvan::sample
{
// In level0, after the camera-sprite scene's own objects.
inline constexpr int64_t kCommandBufferScriptAssetLocalID = 60;
inline constexpr int64_t kCommandBufferInvertLocalID = 70;

DataFiles MakeCommandBuffersData(SampleDataSession& session);
}
