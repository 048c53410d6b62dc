#pragma once
// The video stage: the camera-sprite scene with a movie the tool encodes itself (2 s, 10 frames a
// second, 64 x 32, one 440 Hz tone), stored as a byte range of Data/video.resource. "VideoScreen"
// carries a VideoPlayer that plays it on awake, looping, into the render texture "VideoFrame", which
// its quad shows two units wide in front of the checker; the clip's sound goes to the AudioSource of
// "VideoSound", one unit right of the camera's AudioListener, fully 3D. The screen's script logs the player's
// events, seeks and speeds the clip up at fixed frames.
#include <cstdint>

#include "Tools/SampleData/BootData.h"

namespace orvan::sample
{
// In level0, after the camera-sprite scene's own objects.
inline constexpr int64_t kVideoFrameTextureLocalID = 80;
inline constexpr int64_t kVideoQuadMeshLocalID = 81;
inline constexpr int64_t kVideoScreenGameObjectLocalID = 82;
inline constexpr int64_t kVideoScreenTransformLocalID = 83;
inline constexpr int64_t kVideoScreenRendererLocalID = 84;
inline constexpr int64_t kVideoPlayerLocalID = 85;
inline constexpr int64_t kVideoSoundGameObjectLocalID = 86;
inline constexpr int64_t kVideoSoundTransformLocalID = 87;
inline constexpr int64_t kVideoSoundSourceLocalID = 88;
inline constexpr int64_t kVideoListenerLocalID = 89;
inline constexpr int64_t kVideoScriptAssetLocalID = 78;
inline constexpr int64_t kVideoScriptLocalID = 90;
inline constexpr int64_t kVideoMaterialLocalID = 91;
inline constexpr int64_t kVideoScreenFilterLocalID = 92;
// The resource file and where the movie lies in it.
inline constexpr const char* kVideoResourceFileName = "video.resource";
inline constexpr uint64_t kVideoResourceOffset = 4096;
// The clip: frame n's blue level codes n (see the movie writer).
inline constexpr int32_t kVideoWidth = 64;
inline constexpr int32_t kVideoHeight = 32;
inline constexpr int32_t kVideoFramesPerSecond = 10;
inline constexpr int32_t kVideoFrameCount = 20;

DataFiles MakeVideoStageData(SampleDataSession& session);
}
