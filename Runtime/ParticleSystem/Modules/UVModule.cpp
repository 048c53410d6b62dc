/*
 * Sets the texture-sheet defaults, limits the row index and derives the tile layout for the
 * renderer, while the frame values themselves are left to the texture-sheet kernel.
 */
#include "Runtime/ParticleSystem/Modules/UVModule.h"

#include <algorithm>

#include "Runtime/ParticleSystem/Kernels/TextureSheetKernels.h"

UVModule::UVModule(MemLabelId label) : frameOverTime(label), startFrame(label), sprites(label), spriteRects(label)
{
    Reset();
}

void UVModule::Reset()
{
    enabled = false;
    mode = kAnimationGrid;
    timeMode = kAnimationTimeLifetime;
    fps = 30.0f;
    MinMaxCurveReset(frameOverTime, kMinMaxStateCurve, 0.9999f);
    MinMaxCurveReset(startFrame, kMinMaxStateConstant, 0.0f);
    speedRange = Vector2f(0.0f, 1.0f);
    tilesX = tilesY = 1;
    animationType = kAnimationWholeSheet;
    rowIndex = 0;
    cycles = 1.0f;
    uvChannelMask = -1;
    randomRow = true;
    sprites.clear();
    sprites.push_back(0);
    flipU = flipV = 0.0f;
}

void UVModuleCheckConsistency(UVModule& module)
{
    // The inner max keeps the upper bound from falling below 0, which std::clamp requires: 4 rows
    // and index 9 give 3, and 0 rows give 0.
    module.rowIndex = std::clamp(module.rowIndex, 0, std::max(module.tilesY - 1, 0));
}

void UVModuleSheetLayout(const UVModule& module, uint32_t& tilesX, uint32_t& tilesY, float& frameCount, bool& sheetActive, uint32_t& channelMask)
{
    tilesX = module.enabled ? uint32_t(std::clamp(module.tilesX, 1, 1023)) : 1u;
    tilesY = module.enabled ? uint32_t(std::clamp(module.tilesY, 1, 1023)) : 1u;
    channelMask = uint32_t(module.uvChannelMask) & 63u;
    // An empty sprite list still counts as one frame. With both sides capped at 1023 the product
    // is at most 1046529, which uint32_t and float both hold exactly.
    frameCount = module.mode == kAnimationSprites ? float(std::max<size_t>(module.sprites.size(), 1)) : float(tilesX * tilesY);
    sheetActive = channelMask != 0 && module.enabled && (tilesX > 1 || tilesY > 1 || module.mode == kAnimationSprites);
}

void UVModuleUpdate(const UVModule& module, const ParticleBuffer& buffer, float* frames)
{
    TextureSheetUpdate(module, buffer, frames);
}
