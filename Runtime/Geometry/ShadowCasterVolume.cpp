/*
 * Clips the six faces of a frustum slice against the six planes of the scene box, then extends
 * each remaining vertex against the light direction to the box's surface. Two fixed stages take
 * turns as input and output, one pass per plane, so the clipping needs no heap memory. Crossing
 * points met during a pass are gathered over all its polygons and handed to the next pass as one
 * more polygon.
 */
#include "Runtime/Geometry/ShadowCasterVolume.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Geometry/Intersection.h"

namespace
{
constexpr int kMaxStagePolygons = 128;
constexpr int kMaxStageVertices = 256;
constexpr int kMaxPolygonVertices = 255;

// A set of polygons in fixed buffers: polygon k uses the next counts[k] vertices.
struct PolygonStage
{
    uint8_t counts[kMaxStagePolygons];
    Vector3f vertices[kMaxStageVertices];
    int polygonCount = 0;
    int vertexCount = 0;

    // The limit of 255 keeps a polygon's vertex count within the uint8_t that stores it.
    int FreeVertices() const { return std::min(kMaxPolygonVertices, kMaxStageVertices - vertexCount); }
    bool HasRoomForPolygon() const { return polygonCount < kMaxStagePolygons; }
    void Commit(uint8_t count)
    {
        counts[polygonCount++] = count;
        vertexCount += count;
    }
};

// Where the ray v - t * d (t >= 0) leaves the box, by the slab method on the axes z, y, x.
bool RayExitFromBox(const Vector3f& v, const Vector3f& d, const MinMaxBox& box, Vector3f& exit)
{
    // Starting at 0 rules out the part of the line behind v, so a box lying wholly behind it is a
    // miss.
    float tNear = 0.0f;
    float tFar = 1e30f;
    for (int axis = 2; axis >= 0; --axis)
    {
        // Along a nearly parallel axis the division would blow up, so the point only has to lie
        // between the two sides already.
        if (std::fabs(d[axis]) <= 1e-10f)
        {
            if (v[axis] < box.m_Min[axis] || v[axis] > box.m_Max[axis])
                return false;
            continue;
        }
        // The ray runs against d. For a side from 0 to 10, v = 4 and d = -1, the direction is 1,
        // t1 is -4 and t2 is 6; with tFar 6 the exit lies at 4 + 6 = 10.
        const float direction = -d[axis];
        float t1 = (box.m_Min[axis] - v[axis]) / direction;
        float t2 = (box.m_Max[axis] - v[axis]) / direction;
        if (t1 > t2)
            std::swap(t1, t2);
        tNear = std::max(tNear, t1);
        tFar = std::min(tFar, t2);
        if (tNear > tFar)
            return false;
    }
    exit = v - d * tFar;
    return true;
}
}

bool ClipPolygonByPlane(int n, const Vector3f* vertices, const Plane& plane, uint8_t& outCount, Vector3f* outVertices, int outCapacity,
                        uint8_t& capCount, Vector3f* capList, int capCapacity)
{
    // Only outCount is reset here. The caller zeroes capCount, so that crossings from several
    // polygons can add up in one list.
    outCount = 0;
    if (n <= 2)
        return false;

    const int capacity = std::min(outCapacity, kMaxPolygonVertices);
    int emitted = 0;
    auto emit = [&](const Vector3f& v) {
        if (emitted < capacity)
            outVertices[emitted++] = v;
    };
    auto emitCrossing = [&](const Vector3f& a, const Vector3f& b) {
        Vector3f crossing;
        if (!IntersectSegmentPlane(a, b, plane, &crossing))
            return;
        emit(crossing);
        if (capCount < capCapacity && capCount < kMaxPolygonVertices)
            capList[capCount++] = crossing;
    };

    // The side of each vertex is carried over to the next edge, so an edge costs one distance
    // test. A vertex exactly on the plane counts as inside.
    bool previousOutside = plane.GetDistanceToPoint(vertices[0]) < 0.0f;
    for (int j = 0; j < n; ++j)
    {
        const Vector3f& current = vertices[j];
        const Vector3f& next = vertices[j + 1 < n ? j + 1 : 0];
        const bool currentOutside = previousOutside;
        const bool nextOutside = plane.GetDistanceToPoint(next) < 0.0f;
        // Each edge emits its end and never its start, which the edge before has handled. A
        // triangle with only its second vertex outside gives crossing, crossing, third and first
        // vertex: four in all.
        if (!currentOutside && !nextOutside)
        {
            emit(next);
        }
        else if (!currentOutside && nextOutside)
        {
            emitCrossing(current, next);
        }
        else if (currentOutside && !nextOutside)
        {
            emitCrossing(current, next);
            emit(next);
        }
        previousOutside = nextOutside;
    }
    outCount = uint8_t(emitted);
    return emitted != 0;
}

void CalculateCasterCullingPoints(const Vector3f corners[8], const Vector3f& lightDirection, const MinMaxBox& sceneBounds,
                                  dynamic_array<Vector3f>& out)
{
    const Vector3f& lo = sceneBounds.m_Min;
    const Vector3f& hi = sceneBounds.m_Max;
    // The normals point into the box: the first plane gives y - lo.y, which is 0 or more for
    // points above the bottom.
    const Plane boxPlanes[6] = {
        Plane(0, 1, 0, -lo.y), Plane(0, -1, 0, hi.y), Plane(1, 0, 0, -lo.x),
        Plane(-1, 0, 0, hi.x), Plane(0, 0, 1, -lo.z), Plane(0, 0, -1, hi.z),
    };
    static const int kFaces[6][4] = {
        {0, 1, 2, 3}, {7, 6, 5, 4}, {0, 3, 7, 4}, {1, 5, 6, 2}, {4, 5, 1, 0}, {6, 7, 3, 2},
    };

    PolygonStage stages[2];
    PolygonStage* current = &stages[0];
    PolygonStage* next = &stages[1];
    for (const auto& face : kFaces)
    {
        for (int k = 0; k < 4; ++k)
            current->vertices[current->vertexCount + k] = corners[face[k]];
        current->Commit(4);
    }

    Vector3f caps[kMaxPolygonVertices];
    for (int p = 0; p < 6; ++p)
    {
        next->polygonCount = 0;
        next->vertexCount = 0;
        // Restarted for each plane, so a cap holds only the crossings of that plane.
        uint8_t capCount = 0;
        const Vector3f* source = current->vertices;
        for (int polygon = 0; polygon < current->polygonCount; ++polygon)
        {
            const int count = current->counts[polygon];
            uint8_t clippedCount = 0;
            // A stage that is full drops further polygons rather than overrunning its buffers.
            if (next->HasRoomForPolygon() && next->FreeVertices() > 0 &&
                ClipPolygonByPlane(count, source, boxPlanes[p], clippedCount, next->vertices + next->vertexCount, next->FreeVertices(),
                                   capCount, caps, kMaxPolygonVertices))
            {
                next->Commit(clippedCount);
            }
            // Advances even when the polygon was dropped, because the vertices of all polygons are
            // packed one after another.
            source += count;
        }
        // After the last plane nothing more is clipped, and its crossings went out with the
        // clipped polygons, so no cap is added.
        if (p < 5 && capCount > 0 && next->HasRoomForPolygon())
        {
            const int kept = std::min<int>(capCount, next->FreeVertices());
            std::copy(caps, caps + kept, next->vertices + next->vertexCount);
            if (kept > 0)
                next->Commit(uint8_t(kept));
        }
        if (next->polygonCount == 0)
            return;
        // Only the pointers change places; after the loop, current holds the last pass's result.
        std::swap(current, next);
    }

    for (int i = 0; i < current->vertexCount; ++i)
    {
        const Vector3f& v = current->vertices[i];
        // Vertices shared by faces are not merged: a slice wholly inside the box has 6 x 4 = 24
        // vertices and gives up to 48 points.
        out.push_back(v);
        Vector3f exit;
        if (RayExitFromBox(v, lightDirection, sceneBounds, exit))
            out.push_back(exit);
    }
}
