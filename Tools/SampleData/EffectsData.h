#pragma once
// The effects stage: the camera-sprite scene (its camera and the checker at the origin, without the further
// sample textures) with a row of sprites
// above, a row below and four over the checker's sides, each drawing the sample checker through a sprite effect:
// above effects 2, 9 and 10, over the checker 78, 79, 80 and 104 (its phase and the shader time move it), below
// 16 (animating value5), 18 and 19 (its resource texture, "Effects/Stripes", loaded through the build's
// Resources); between the rows 25 and 26 (curves), 30 (timer), 32 (cyan tint), 33 and 106 (their resource
// textures) and 36 (at rest). Every effect's own shader is in the global assets, listed in the ScriptMapper, and so is
// "Sprites/Default", the sample sprite shader the effects restore when disabled.
#include <cstdint>

#include "Tools/SampleData/BootData.h"

namespace orvan::sample
{
struct EffectSpriteSlot
{
    int effect;
    float x;
    float y;
    // In front of the checker (towards the camera), for the sprites drawn over it.
    float z = 0.0f;
};
// Each sprite is the sample sprite scaled down to kEffectSpriteScale units, centred at (x, y).
inline constexpr EffectSpriteSlot kEffectSpriteSlots[] = {{2, -0.37f, 0.75f}, {9, 0.0f, 0.75f}, {10, 0.37f, 0.75f},
    {78, -0.37f, 0.2f, -1.0f}, {79, 0.37f, 0.2f, -1.0f}, {80, -0.37f, -0.2f, -1.0f}, {104, 0.37f, -0.2f, -1.0f}, {16, -0.37f, -0.75f},
    {18, 0.0f, -0.75f}, {19, 0.37f, -0.75f},
    // Curves, timers, a cyan tint, resource textures and motion, in a row above and a row below the checker, and 36
    // at rest over its middle.
    {25, -0.37f, 0.47f, -1.0f}, {26, 0.0f, 0.47f, -1.0f}, {30, 0.37f, 0.47f, -1.0f}, {32, -0.37f, -0.47f, -1.0f},
    {33, 0.0f, -0.47f, -1.0f}, {106, 0.37f, -0.47f, -1.0f}, {36, 0.0f, 0.2f, -1.0f}};
inline constexpr float kEffectSpriteScale = 0.3f;

// In globalgamemanagers.assets: the effect shaders from this local ID up, effect 19's texture, and the sample
// sprite shader again under "Sprites/Default".
inline constexpr int64_t kFirstEffectShaderLocalID = 40;
inline constexpr int64_t kEffectStripesTextureLocalID = 39;
inline constexpr int64_t kEffectDefaultShaderLocalID = 38;

DataFiles MakeEffectsData(SampleDataSession& session);
}
