#pragma once
// The mesh of a sprite drawn sliced or tiled at a size of its own: the sprite's nine border cells
// laid out over the size (corners keep their size; edges and centre stretch or repeat). Layout,
// counting and sizing run on the caller's thread; the vertices and indices are filled in a job.
#include <cstdint>

#include "Runtime/Jobs/JobGroupHandle.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector4.h"

class SpriteRenderData;

enum SpriteDrawMode : int32_t
{
    kSpriteDrawModeSimple = 0,
    kSpriteDrawModeSliced = 1,
    kSpriteDrawModeTiled = 2,
};

inline constexpr uint32_t kMaxSlicedSpriteVertices = 0xFFFE;
inline constexpr uint32_t kMaxSlicedSpriteIndices = 0x2FFFC;

// What the mesh needs of the sprite.
struct SlicedSpriteSource
{
    Rectf rect{0, 0, 0, 0};       // pixels
    Vector4f border{0, 0, 0, 0};  // left, bottom, right, top; pixels
    Vector2f pivot{0.5f, 0.5f};   // normalised
    float pixelsToUnits = 100.0f;
    const SpriteRenderData* renderData = nullptr; // texture placement and UV settings
    int textureWidth = 0;
    int textureHeight = 0;
};

struct SpriteSliceCell
{
    int32_t index;            // column + 3 x row, from the lower left
    Vector2f sourcePosition;  // units, inside the sprite
    Vector2f sourceSize;
    Vector2f destinationPosition; // the renderer's local space
    Vector2f destinationSize;
};

// The cells that survive, row by row from the bottom; returns their count (0 to 9).
int LayoutSpriteSliceCells(const SlicedSpriteSource& sprite, Vector2f size, SpriteSliceCell cells[9]);
// Tile counts of a cell per axis (fractional for continuous tiling, as filling uses them).
Vector2f SpriteSliceTileCounts(const SpriteSliceCell& cell, int drawMode, bool adaptive, float threshold, bool forCounting);
// Vertex and index counts of the mesh, in double so that huge sizes compare against the limits.
void CountSlicedSpriteMesh(const SpriteSliceCell* cells, int count, int drawMode, bool adaptive, float threshold, double& vertices,
    double& indices);

// Builds the mesh into `target` (a renderer's private render data). True when a fill job was
// scheduled on `fence`; false when the single fallback quad was written instead.
bool GenerateSlicedMesh(JobGroupHandle& fence, SpriteRenderData& target, Vector2f size, int drawMode, bool adaptive,
    const SlicedSpriteSource& sprite, float threshold);
