#pragma once
// The renderers stage: the camera-sprite scene with three vertex-coloured quads drawn by a
// MeshFilter and MeshRenderer each, above the sprite: "PlainQuad" (red, its mesh stored as is,
// drawn as a quad list), "CompressedQuad" (green, its mesh stored compressed) and "StreamedQuad"
// (blue, its vertex bytes in the resource file beside the scene, loaded straight to the device).
// Every quad is kQuadSize wide and high, its centre at (kQuadCentresX[i], kQuadCentreY). Below the
// sprite, "Line" is a LineRenderer through kLinePositions, kLineWidth wide, red at its start and
// blue at its end, with two vertices rounding its corner. Over the checker: the sprite mask and
// the masked and atlas-packed sprites of RenderersMaskObjects.h, and "Trail", a white
// TrailRenderer kTrailWidth wide on an object a script moves kTrailStepX along x every frame
// from kTrailStart.
#include <cstdint>

#include "Tools/SampleData/BootData.h"

namespace orvan::sample
{
inline constexpr int64_t kPlainQuadLocalID = 100;
inline constexpr int64_t kCompressedQuadLocalID = 200;
inline constexpr int64_t kStreamedQuadLocalID = 300;
inline constexpr int64_t kLineLocalID = 400;
// The resource file of the streamed quad's vertex bytes, in the data folder.
inline constexpr const char* kRenderersResourceName = "level0.resS";

inline constexpr float kQuadSize = 0.25f;
inline constexpr float kQuadCentreY = 0.75f;
inline constexpr float kQuadCentresX[3] = {-0.35f, 0.0f, 0.35f};
// Red, green and blue, opaque.
inline constexpr uint8_t kQuadColours[3][4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};

inline constexpr float kLinePositions[3][3] = {{-0.4f, -0.9f, 0.0f}, {0.0f, -0.66f, 0.0f}, {0.4f, -0.9f, 0.0f}};
inline constexpr float kLineWidth = 0.2f;

inline constexpr int64_t kTrailLocalID = 600;
inline constexpr float kTrailStart[2] = {-0.4f, -0.08f};
inline constexpr float kTrailStepX = 0.02f;
inline constexpr float kTrailWidth = 0.1f;

DataFiles MakeRenderersData(SampleDataSession& session);
}
