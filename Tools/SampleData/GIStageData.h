#pragma once
// The gi stage: the camera-sprite scene with a floor quad behind the sprite, facing the camera, and a wall standing
// on the floor's top edge, seen edge-on. Both draw through a shader that shows the realtime lightmap (clamped to 0..1),
// and both belong to one realtime GI system whose data lies under the first scene's GI folder: an
// 8 x 8 output, the floor's 8 x 6 texels below the wall's 8 x 2, one cluster per texel, the form factors between
// floor and wall texels and each texel's sky visibility, and one probe set; the data's own surfaces neither reflect
// nor glow. Through the shader's META pass the floor reflects green and the wall's upper row glows in a strip. A flat grey ambient, and a white realtime point light "GILamp" in front of the floor whose script turns it red
// on kGILampRedFrame and moves it by kGILampMove (too little for GI to see) on kGILampMoveFrame. The floor
// brightens towards the strip and around the lamp.
#include <cstdint>

#include "Runtime/Serialize/Hash128.h"
#include "Tools/SampleData/BootData.h"

namespace orvan::sample
{
inline constexpr const char* kGIStageName = "gi";
// Where the first scene's GI data lies, in the data folder.
inline constexpr const char* kGIStageDataFolder = "Assets/Scenes/GI/Boot";
// The system output and its atlas: kGIOutputSize square, the floor in rows 0 .. kGIFloorRows - 1.
inline constexpr int32_t kGIOutputSize = 8;
inline constexpr int32_t kGIFloorRows = 6;
// The floor spans x and y in [-kGIFloorHalfSize, kGIFloorHalfSize] at z = kGIFloorDepth; texel row 0 is at its
// bottom edge, column 0 at its left.
inline constexpr float kGIFloorHalfSize = 1.0f;
inline constexpr float kGIFloorDepth = 0.5f;

// The strip: the wall's upper texel row (row kGIOutputSize - 1), columns kGIStripFirst .. kGIStripLast, glowing this
// linear colour.
inline constexpr int32_t kGIStripFirst = 2;
inline constexpr int32_t kGIStripLast = 5;
inline constexpr float kGIStripEmission[3] = {12.0f, 9.0f, 4.5f};
// The flat ambient colour (gamma) the GI environment is made of.
inline constexpr float kGIAmbient = 0.2f;
inline constexpr int32_t kGILampRedFrame = 60;
inline constexpr int32_t kGILampMoveFrame = 80;
inline constexpr float kGILampMove = 0.0004f;

Hash128 GIStageSystemHash();
Hash128 GIStageProbeSetHash();

DataFiles MakeGIStageData(SampleDataSession& session);
}
