#pragma once
// The renderers stage: the camera-sprite scene with three vertex-coloured quads drawn by a
// MeshFilter and MeshRenderer each, above the sprite: "PlainQuad" (red, its mesh stored as is,
// drawn as a quad list), "CompressedQuad" (green, its mesh stored compressed) and "StreamedQuad"
// (blue, its vertex bytes in the resource file beside the scene, loaded straight to the device).
// Every quad is kQuadSize wide and high, its centre at (kQuadCentresX[i], kQuadCentreY).
#include <cstdint>

#include "Tools/SampleData/BootData.h"

namespace orvan::sample
{
inline constexpr int64_t kPlainQuadLocalID = 100;
inline constexpr int64_t kCompressedQuadLocalID = 200;
inline constexpr int64_t kStreamedQuadLocalID = 300;
// The resource file of the streamed quad's vertex bytes, in the data folder.
inline constexpr const char* kRenderersResourceName = "level0.resS";

inline constexpr float kQuadSize = 0.25f;
inline constexpr float kQuadCentreY = 0.75f;
inline constexpr float kQuadCentresX[3] = {-0.35f, 0.0f, 0.35f};
// Red, green and blue, opaque.
inline constexpr uint8_t kQuadColours[3][4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};

DataFiles MakeRenderersData(SampleDataSession& session);
}
