#pragma once
// The update zones of a custom render texture, turned into the arrays its update shader reads and
// into batches: one null-geometry draw of six vertices per zone, at most 16 zones per draw, a new
// batch wherever the pass changes or a zone asks for the double buffer to be swapped first.
#include <cstdint>
#include <vector>

#include "Runtime/Math/Vector4.h"

namespace orvan::crt
{
// Zones per batch: the length of the zone arrays the update shaders declare.
constexpr uint32_t kZonesPerBatch = 16;
// Vertices each zone draws (two triangles, built by the shader from the vertex index).
constexpr uint32_t kVerticesPerZone = 6;

enum class ZoneSpace : int32_t
{
    kNormalized = 0,
    kPixel = 1,
};

// One user zone ("CustomRenderTextureUpdateZone" on the managed side).
struct CustomRenderTextureUpdateZone
{
    Vector3f center;
    Vector3f size;
    float rotation = 0.0f;
    int32_t pass = -1; // -1: the texture's own pass
    bool needSwap = false;
};

struct ZoneBatch
{
    int32_t pass = -1;
    int32_t count = 0;
    bool swap = false;
};

struct ZoneArrays
{
    std::vector<Vector4f> centers;
    std::vector<Vector4f> sizesAndRotations; // size x, y, z and rotation
    std::vector<float> primitiveIds;
    std::vector<ZoneBatch> batches;

    void Clear();
};

struct ZoneTextureSize
{
    int32_t width = 1;
    int32_t height = 1;
    int32_t depth = 1;
};

// Appends one zone; it joins the last batch when that has room, the zone needs no swap and both
// passes are the same (or both mean the texture's own pass `ownPass`).
void AddZone(ZoneArrays& arrays, const Vector3f& center, const Vector4f& sizeAndRotation, int32_t primitiveId, int32_t pass, bool swap,
             int32_t ownPass);

// Rebuilds every array from the user zones (with their wrapped copies when `wrap`), or the one
// whole-texture zone when there are none.
void RebuildZones(ZoneArrays& arrays, const std::vector<CustomRenderTextureUpdateZone>& zones, ZoneSpace space, bool wrap,
                  const ZoneTextureSize& size, int32_t ownPass);
} // namespace orvan::crt
