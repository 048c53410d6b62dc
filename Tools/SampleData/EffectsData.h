#pragma once
// The effects stage: every built sprite effect in a cell of one grid under the camera-sprite scene's orthographic
// camera (half-height 1, its checker hidden), each cell a sprite drawn through its effect and that effect's own
// shader, or a UI graphic on a screen-space canvas whose material the effect replaces (EffectCells.h). Every
// effect's own shader is in the global assets, listed in the ScriptMapper, and so is "Sprites/Default", the
// sample sprite shader the effects restore when disabled; the effects' texture resources (EffectTextures.h) are
// in the ResourceManager.
#include <cstdint>

#include "Tools/SampleData/BootData.h"
#include "Tools/SampleData/EffectCells.h"
#include "Tools/SampleData/EffectTextures.h"

namespace orvan::sample
{
// In globalgamemanagers.assets: the sample sprite shader again under "Sprites/Default", the flat sprite's texture
// and sprite, the texture resources from their first local ID up, then the effect shaders.
inline constexpr int64_t kEffectDefaultShaderLocalID = 38;
inline constexpr int64_t kEffectFlatTextureLocalID = 39;
inline constexpr int64_t kEffectFlatSpriteLocalID = 40;
inline constexpr int64_t kFirstEffectTextureLocalID = 41;
inline constexpr int64_t kFirstEffectShaderLocalID = 100;
// In level0: a material of effect 92's shader with stored values of its own, the forced material of one of 92's
// cells.
inline constexpr int64_t kEffectForcedMaterialLocalID = 2800;
// In level0: effect 41's override material, with its own stored values.
inline constexpr int64_t kEffectOverrideMaterialLocalID = 2801;
// In level0: the texture effects 49 and 125 are given (the weave of the texture resources), and each own-texel
// cell's 2 x 2 texture and its sprite, two local IDs a cell from the first.
inline constexpr int64_t kEffectAssignedTextureLocalID = 2802;
inline constexpr int64_t kFirstEffectOwnTexelsLocalID = 2810;
// In level0: what the UI cells' images show, the flat sprite's and the checker's copies (texture, then sprite).
inline constexpr int64_t kEffectUiFlatTextureLocalID = 2890;
inline constexpr int64_t kEffectUiFlatSpriteLocalID = 2891;
inline constexpr int64_t kEffectUiCheckerTextureLocalID = 2892;
inline constexpr int64_t kEffectUiCheckerSpriteLocalID = 2893;

// plain: the same cells as plain sample sprites on the sample sprite material, without their effects.
DataFiles MakeEffectsData(SampleDataSession& session, bool plain = false);
}
