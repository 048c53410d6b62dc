#pragma once
// The camera-sprite stage: the boot data whose first scene holds the "Main Camera", an
// orthographic camera of half-height 1 ten units in front of the origin that clears to a solid
// colour, and the "Sprite" that draws the sample checker sprite at the origin.
#include <cstdint>
#include <functional>

#include "Tools/SampleData/BootData.h"

class Camera;
class GameObject;
class LightmapSettings;
class SpriteRenderer;

namespace orvan::sample
{
// Local IDs of the camera's objects in level0.
inline constexpr int64_t kMainCameraGameObjectLocalID = 1;
inline constexpr int64_t kMainCameraTransformLocalID = 2;
inline constexpr int64_t kMainCameraLocalID = 3;
// Local IDs of the sprite's objects in level0: "Sprite" at the origin, drawing the sample
// sprite with the sample sprite material.
inline constexpr int64_t kSpriteGameObjectLocalID = 4;
inline constexpr int64_t kSpriteTransformLocalID = 5;
inline constexpr int64_t kSpriteRendererLocalID = 6;
// The sample render texture in level0, for a camera to target.
inline constexpr int64_t kCameraTargetTextureLocalID = 7;
// Local IDs of the scene's environment: render settings without fog or skybox, and empty
// lightmap settings.
inline constexpr int64_t kRenderSettingsLocalID = 8;
inline constexpr int64_t kLightmapSettingsLocalID = 9;
// The colour the camera clears to, whole steps of 1/255 so an 8-bit target holds it exactly.
inline constexpr float kMainCameraBackground[4] = {64.0f / 255.0f, 128.0f / 255.0f, 191.0f / 255.0f, 1.0f};

// The stage's camera fields; the rest keep their reset values.
void FillMainCamera(Camera& camera);
class SampleFileBuilder;
// The renderer drawing the sample sprite at its own size (one unit square) with the sample sprite material, white,
// unflipped, outside any mask, appended to gameObject.
void FillSampleSpriteRenderer(SampleFileBuilder& scene, GameObject& gameObject, SpriteRenderer& renderer);
// addObjects, when given, adds further objects to the scene (false fails the stage).
// uiShaders: the UI shaders too, for stages with canvases. adjust, when given, changes the boot data further;
// fillLightmaps, the scene's lightmap settings.
DataFiles MakeCameraSpriteData(SampleDataSession& session, const std::function<bool(SampleFileBuilder&)>& addObjects = {}, bool uiShaders = false,
    const std::function<void(BootDataVariation&)>& adjust = {}, const std::function<void(LightmapSettings&)>& fillLightmaps = {});
}
