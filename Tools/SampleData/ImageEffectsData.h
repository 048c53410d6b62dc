#pragma once
// The image-effects stage: the camera-sprite scene whose "Main Camera" carries three image effects in component
// order, one inverting the colours, one halving red (the first switches itself off at its frame) and the shader
// image effect scaling and lifting every channel by its two floats, and their sample shaders, drawn over the
// camera's image.
#include <string>
#include <vector>

#include "Tools/SampleData/BootData.h"

namespace orvan::sample
{
// In globalgamemanagers.assets, after the other stages' assets.
inline constexpr int64_t kImageInvertShaderLocalID = 140;
inline constexpr int64_t kImageHalveRedShaderLocalID = 141;
inline constexpr int64_t kShowMotionVectorsShaderLocalID = 142;
// The graphics settings' motion-vector shader: pass 0 objects, pass 1 the camera's motion over its target's depth,
// pass 2 the same over the texture's own depth.
inline constexpr int64_t kMotionVectorShaderLocalID = 143;
inline constexpr const char* kMotionVectorShaderName = "Sample/MotionVectors";
// The shader image effect's: c x first parameter + second parameter on every colour channel. This stage's only
// (the stages that share the shaders above keep their asset sets).
inline constexpr int64_t kShaderImageEffectShaderLocalID = 144;
// In level0, after the camera-sprite scene's own objects.
inline constexpr int64_t kImageEffectScriptAssetLocalID = 60;
inline constexpr int64_t kInvertImageEffectLocalID = 70;
inline constexpr int64_t kHalveRedImageEffectLocalID = 71;
// The "Motion Camera": an orthographic camera into the scene's 64 x 64 render texture with depth and motion
// vectors, moved a step a frame by its MotionVectorProbe.
inline constexpr int64_t kMotionCameraGameObjectLocalID = 72;
inline constexpr int64_t kMotionCameraTransformLocalID = 73;
inline constexpr int64_t kMotionCameraLocalID = 74;
inline constexpr int64_t kMotionVectorProbeLocalID = 75;
// The third effect on the main camera, after halving red: the shader image effect with its two floats (0.5, 0.2).
inline constexpr int64_t kShaderImageEffectLocalID = 76;

DataFiles MakeImageEffectsData(SampleDataSession& session);
// The stage's sample shaders as assets of a file (the global managers' unless said), and their names in the
// ScriptMapper; for the other stages that draw through them.
bool AddSampleImageEffectShaders(SampleFileBuilder& assets, PreloadData& preload);
void MapSampleImageEffectShaders(SampleFileBuilder& managers, const char* assetsFile = "globalgamemanagers.assets");
// The GLSL ES 3.00 text of a full-screen pass whose fragment runs `step` on `vec4 c`, the texel of `source` (the
// texture property it declares) at `v_uv`; `uniforms` are declared before it.
std::string ImageEffectShaderText(const char* step, const char* source = "_MainTex", const char* uniforms = "");
// The stored form of a full-screen shader with one pass per GLSL ES 3.00 text (each with its VERTEX and FRAGMENT
// parts), replacing every texel without depth; textureProperty, when given, is its one texture property. A pass
// with a light mode carries it as its tag.
std::vector<uint8_t> FullScreenShaderBytes(const char* name, const char* textureProperty, const std::vector<std::string>& passTexts,
    const std::vector<const char*>& lightModes = {});
// One variant of a pass: its text and the keywords it is chosen for.
struct PassVariantText
{
    std::string text;
    std::vector<std::string> keywords;
};
// How a pass's output meets what its targets hold, as blend factor numbers (one for every target): by default it
// replaces it.
struct PassBlend
{
    float source = 1.0f;
    float destination = 0.0f;
    float sourceAlpha = 1.0f;
    float destinationAlpha = 0.0f;
};
// As above, each pass with its keyword variants; a pass beyond the blends given replaces its targets.
std::vector<uint8_t> FullScreenVariantShaderBytes(const char* name, const char* textureProperty,
    const std::vector<std::vector<PassVariantText>>& passVariants, const std::vector<const char*>& lightModes = {},
    const std::vector<PassBlend>& blends = {});
}
