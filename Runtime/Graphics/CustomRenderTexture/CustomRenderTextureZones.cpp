/*
 * Flattens update zones into parallel arrays with one entry per zone drawn, and groups consecutive
 * entries into batches. RebuildZones starts from empty arrays and sends each zone, then its
 * wrapped copies, through AddZone, which alone decides whether a batch grows or a new one opens.
 * Batches store no start index, so a batch's first entry is the sum of the counts before it, and
 * the order of entries must not change afterwards.
 */
#include "Runtime/Graphics/CustomRenderTexture/CustomRenderTextureZones.h"

#include <cmath>

namespace orvan::crt
{
void ZoneArrays::Clear()
{
    centers.clear();
    sizesAndRotations.clear();
    primitiveIds.clear();
    batches.clear();
}

namespace
{
// Lets -1 and the explicit number of the texture's own pass share a batch.
bool MeansOwnPass(int32_t pass, int32_t ownPass) { return pass == -1 || pass == ownPass; }
} // namespace

void AddZone(ZoneArrays& arrays, const Vector3f& center, const Vector4f& sizeAndRotation, int32_t primitiveId, int32_t pass, bool swap,
             int32_t ownPass)
{
    arrays.centers.emplace_back(center, 0.0f);
    arrays.sizesAndRotations.push_back(sizeAndRotation);
    arrays.primitiveIds.push_back(float(primitiveId));
    if (!arrays.batches.empty())
    {
        ZoneBatch& last = arrays.batches.back();
        const bool samePass = last.pass == pass || (MeansOwnPass(last.pass, ownPass) && MeansOwnPass(pass, ownPass));
        // Twenty zones with one pass and no swap give batches of 16 and 4. A swap zone opens a
        // batch, but later zones without a swap may still join it.
        if (last.count < int32_t(kZonesPerBatch) && !swap && samePass)
        {
            ++last.count;
            return;
        }
    }
    arrays.batches.push_back(ZoneBatch{pass, 1, swap});
}

namespace
{
// A zone that crosses an edge of the texture also draws shifted copies, so that its
// contents continue on the opposite side.
void AddWrappedCopies(ZoneArrays& arrays, const CustomRenderTextureUpdateZone& zone, ZoneSpace space, const ZoneTextureSize& size,
                      int32_t primitiveId, int32_t ownPass)
{
    float x = zone.center.x;
    float y = zone.center.y;
    float dx = 1.0f;
    float dy = 1.0f;
    if (space == ZoneSpace::kPixel)
    {
        dx = float(size.width);
        dy = float(size.height);
        x /= dx;
        y /= dy;
    }
    // Half the diagonal reaches the corners at any rotation, so the zone's angle need not enter
    // the edge tests.
    const float r = 0.5f * std::sqrt(zone.size.x * zone.size.x + zone.size.y * zone.size.y);
    const bool right = x + r > 1.0f;
    const bool left = x - r < 0.0f;
    const bool top = y + r > 1.0f;
    const bool bottom = y - r < 0.0f;
    const Vector4f sizeAndRotation(zone.size, zone.rotation);
    // A copy is moved by one whole texture and keeps the zone's primitive ID. In normalised space,
    // a zone centred at x 0.9 that crosses the right edge is drawn again at x -0.1.
    const auto copy = [&](float shiftX, float shiftY) {
        const Vector3f center(zone.center.x + shiftX, zone.center.y + shiftY, zone.center.z);
        AddZone(arrays, center, sizeAndRotation, primitiveId, zone.pass, zone.needSwap, ownPass);
    };
    if (right)
        copy(-dx, 0.0f);
    if (left)
        copy(dx, 0.0f);
    if (top)
        copy(0.0f, -dy);
    if (bottom)
        copy(0.0f, dy);
    // A zone over a corner also shows in the opposite corner, which the two straight shifts do not
    // reach.
    if (right && top)
        copy(-dx, -dy);
    if (right && bottom)
        copy(-dx, dy);
    if (left && top)
        copy(dx, -dy);
    if (left && bottom)
        copy(dx, dy);
}
} // namespace

void RebuildZones(ZoneArrays& arrays, const std::vector<CustomRenderTextureUpdateZone>& zones, ZoneSpace space, bool wrap,
                  const ZoneTextureSize& size, int32_t ownPass)
{
    arrays.Clear();
    if (zones.empty())
    {
        // The default zone is centred and unrotated, in the units of the zone space: a 256 by 128
        // texture gives centre 128, 64 in pixels and 0.5, 0.5 when normalised.
        const bool pixels = space == ZoneSpace::kPixel;
        const Vector3f center = pixels ? Vector3f(size.width * 0.5f, size.height * 0.5f, size.depth * 0.5f) : Vector3f(0.5f, 0.5f, 0.5f);
        const Vector3f extent = pixels ? Vector3f(float(size.width), float(size.height), float(size.depth)) : Vector3f(1.0f, 1.0f, 1.0f);
        AddZone(arrays, center, Vector4f(extent, 0.0f), 0, -1, false, ownPass);
        return;
    }
    for (size_t i = 0; i < zones.size(); ++i)
    {
        const CustomRenderTextureUpdateZone& zone = zones[i];
        AddZone(arrays, zone.center, Vector4f(zone.size, zone.rotation), int32_t(i), zone.pass, zone.needSwap, ownPass);
        if (wrap)
            AddWrappedCopies(arrays, zone, space, size, int32_t(i), ownPass);
    }
}
} // namespace orvan::crt
