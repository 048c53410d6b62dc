#pragma once
// What the tiled collider generators share: the sprite's slice lines, a cell's tiling, the mapping
// of a region's path into one tile, and the job record.
#include <cstddef>

#include "Runtime/Graphics/Sprites/SlicedSpriteMesh.h"
#include "Runtime/Physics2D/TiledColliderShapes2D.h"

namespace orvan::physics2d::tiled
{
inline constexpr float kLineTolerance = 1e-6f;

// The border lines and edges of the sprite in the space the outlines were authored in.
struct SliceLines
{
    float left, right, bottom, top;
    float spriteLeft, spriteRight, spriteBottom, spriteTop;

    Vector2f RegionOrigin(int region) const
    {
        const float columns[3] = {spriteLeft, left, right};
        const float rows[3] = {spriteBottom, bottom, top};
        return Vector2f(columns[region % 3], rows[region / 3]);
    }
    int ColumnOf(float x) const { return x >= right ? 2 : (x >= left ? 1 : 0); }
    int RowOf(float y) const { return y >= top ? 2 : (y >= bottom ? 1 : 0); }
    int RegionOf(const Vector2f& p) const { return ColumnOf(p.x) + 3 * RowOf(p.y); }
};

SliceLines MakeSliceLines(const SpriteTilingProperty& property);

inline float ClampBetween(float value, float low, float high)
{
    return value < low ? low : (value > high ? high : value);
}

// How a cell repeats its region: tile size, tile counts (fractional for continuous tiling) and
// the scale from the region's size to one tile.
struct CellTiling
{
    Vector2f tile;
    Vector2f count;
    Vector2f scale;
    bool cuts; // continuous tiling cuts the last column and row
};

CellTiling TilingOf(const SpriteSliceCell& cell, const SpriteTilingProperty& property);
// Tiles per axis with the cut last one counted.
int WholeTileCount(float count);

struct TileMapping
{
    float mergeDistanceSquared;
    bool boxMode;
};

// The path mapped into tile (j, k) of the cell, points within the merge distance of one already
// taken left out.
void MapPathIntoTile(const TiledColliderPath& path, const SpriteSliceCell& cell, const CellTiling& tiling, int j, int k,
    const TileMapping& mapping, TiledColliderPath& out);

// Allocated under the job label with the cells laid out; the job that ends last frees it.
struct TilingJob
{
    SpriteSliceCell cells[9];
    int cellCount = 0;
    TiledColliderPaths regions[9];
    SpriteTilingProperty property;
    Polygon2D* output = nullptr;
    float mergeDistance = 0.0f;
    size_t minimumPoints = 3;
    TiledColliderPaths regionOutputs[9];
    Vector2f lowerLeft{0.0f, 0.0f};
    Vector2f upperRight{0.0f, 0.0f};
};

TilingJob* NewTilingJob(const SpriteTilingProperty& property, Polygon2D& output, float mergeDistance, size_t minimumPoints);
// Appends a copy of path to output under output's label.
void AppendPath(Polygon2D& output, const TiledColliderPath& path);
}
