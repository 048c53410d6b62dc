#pragma once
// The texture-sheet animation module: at render time every particle gets a frame value in [0, 1)
// from its age, its speed or frames per second, over the whole grid of tiles or confined to one
// row; the billboard writers turn it into the tile's texture coordinates.
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"

class ParticleBuffer;

enum : uint32_t
{
    kUVFrameOverTimeRandomOffset = 326370691u,
    kUVStartFrameRandomOffset = 1454627760u,
    kUVRandomRowOffset = 2941263940u,
};

enum ParticleSystemAnimationMode : int32_t
{
    kAnimationGrid = 0,
    kAnimationSprites = 1,
};

enum ParticleSystemAnimationTimeMode : int32_t
{
    kAnimationTimeLifetime = 0,
    kAnimationTimeSpeed = 1,
    kAnimationTimeFPS = 2,
};

enum ParticleSystemAnimationType : int32_t
{
    kAnimationWholeSheet = 0,
    kAnimationSingleRow = 1,
};

// One sprite's place in its texture, its pivot from the centre and its size against the first's.
struct UVSpriteRect
{
    float uMin = 0.0f, vMin = 0.0f, uMax = 0.0f, vMax = 0.0f;
    float pivotOffsetX = 0.0f, pivotOffsetY = 0.0f;
    float relativeWidth = 1.0f, relativeHeight = 1.0f;
};

class UVModule : public ParticleSystemModule
{
public:
    explicit UVModule(MemLabelId label);
    // Off, whole sheet of one tile over the lifetime (ramp to 0.9999), 30 fps, one empty sprite.
    void Reset() override;

    static const char* GetTypeString() { return "UVModule"; }
    // The 17 fields in stored order; the limits of each apply after every transfer.
    template<class TTransfer>
    void Transfer(TTransfer& transfer);

    int32_t mode = kAnimationGrid;
    int32_t timeMode = kAnimationTimeLifetime;
    float fps = 30.0f;
    MinMaxCurve frameOverTime;
    MinMaxCurve startFrame;
    Vector2f speedRange = Vector2f(0.0f, 1.0f);
    int32_t tilesX = 1;
    int32_t tilesY = 1;
    int32_t animationType = kAnimationWholeSheet;
    int32_t rowIndex = 0;
    float cycles = 1.0f;
    int32_t uvChannelMask = -1;
    bool randomRow = true;
    // Sprite references (instance IDs) of the sprites mode.
    dynamic_array<int32_t> sprites;
    // Legacy mirror values, moved into the renderer's flip.
    float flipU = 0.0f;
    float flipV = 0.0f;

    // Run time, main thread: the sprites' rectangles for the current renderer, and whether the
    // module put a sprite texture on the renderer's own sheet.
    dynamic_array<UVSpriteRect> spriteRects;
    bool setSpriteTexture = false;
};

// The system's consistency rule: the row index within [0, tilesY - 1].
void UVModuleCheckConsistency(UVModule& module);
// Frame values of every particle, written for the count rounded up to four by the texture-sheet
// kernel of the module's time mode, layout and curve kinds.
void UVModuleUpdate(const UVModule& module, const ParticleBuffer& buffer, float* frames);
// Tiles and frame count the renderer's parameter word takes (1 x 1 when the module is off).
void UVModuleSheetLayout(const UVModule& module, uint32_t& tilesX, uint32_t& tilesY, float& frameCount, bool& sheetActive, uint32_t& channelMask);
