#pragma once
// The additive-lightmaps stage: the camera-sprite scene whose lighting settings hold two non-directional lightmaps
// and a sprite "LitSpriteA" on lightmap 1, and a second scene with one directional lightmap and a sprite
// "LitSpriteB" on its lightmap 0. A script on the "Main Camera" adds the second scene on kAdditiveLightmapsLoadFrame;
// the merge keeps the first scene's mode (and says so) and renumbers the added sprite after the first scene's
// lightmaps. A script on each sprite logs its lightmap index as it wakes and on its first frames.
#include <cstdint>

#include "Tools/SampleData/BootData.h"

namespace orvan::sample
{
inline constexpr const char* kAdditiveLightmapsStageName = "additive-lightmaps";
inline constexpr const char* kAdditiveLightmapsScenePath = "Assets/Scenes/AdditiveLightmaps.scene";
inline constexpr int32_t kAdditiveLightmapsLoadFrame = 3;
// Each sprite's script logs its first frames up to these.
inline constexpr int32_t kLitSpriteALastFrame = 5;
inline constexpr int32_t kLitSpriteBLastFrame = 2;

DataFiles MakeAdditiveLightmapsData(SampleDataSession& session);
}
