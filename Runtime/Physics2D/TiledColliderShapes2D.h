#pragma once
// Collider outlines of a sprite drawn sliced or tiled: outlines authored for the sprite at its own
// size are split along the sprite's border lines into the nine slice regions, and each region is
// mapped into its cell of the drawn layout once per tile (corners keep their size, edges and centre
// stretch or repeat), as the sliced sprite mesh lays them out.
//
//     JobGroupHandle fence;
//     GenerateTiledColliderPaths(fence, property, outline, tiled, kTiledColliderOutlineTolerance);
//     SyncJobGroup(fence);                 // tiled now holds the paths, cell by cell
#include <vector>

#include "Runtime/Geometry/Polygon2D.h"
#include "Runtime/Jobs/JobGroupHandle.h"
#include "Runtime/2D/Renderer/SpriteTilingProperty.h"

using TiledColliderPath = std::vector<Vector2f>;
using TiledColliderPaths = std::vector<TiledColliderPath>;

// Polygon outlines: one job invocation per cell, then a completion step that appends every path
// of at least three points to output (cell order, tile order within a cell). Read output only
// after the fence is synced. The completion may run on a worker: output's label must be one any
// thread allocates from (kMemTempJobAlloc, not the thread-local kMemTempAlloc).
void GenerateTiledColliderPaths(JobGroupHandle& fence, const SpriteTilingProperty& property, const Polygon2D& paths, Polygon2D& output,
    float mergeDistance);
// A box (its lower-left and upper-right corners) as one rectangle or a grid of rectangles, each
// (x0, y0), (x0, y1), (x1, y1), (x1, y0); one job.
void GenerateTiledColliderBoxes(JobGroupHandle& fence, const SpriteTilingProperty& property, const Vector2f& lowerLeft,
    const Vector2f& upperRight, Polygon2D& output, float mergeDistance);

// The outlines split into the nine regions (column + 3 x row, from the lower left), in
// region-local coordinates; path k of a region holds the part of input path k inside it.
void SplitTiledColliderOutline(const SpriteTilingProperty& property, const Polygon2D& paths, TiledColliderPaths regions[9]);

// Puts the generators into the colliders' outline hooks, and takes them out again.
void InstallTiledColliderShapes();
void RemoveTiledColliderShapes();
