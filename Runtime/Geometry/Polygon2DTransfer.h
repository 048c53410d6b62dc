#pragma once
// Stored form of a polygon: "m_Paths", a "vector" whose elements ("data") are "vector"s of
// "Vector2f" points ("x", "y", floats). In a binary stream: the path count, then per path its
// point count and the points, each array aligned to 4. Every path read carries the polygon's
// label, and a damaged stream leaves the polygon as it was. The transfer is a template argument
// with the operations listed in Runtime/Serialize/CoreTypes/CoreStringTransfer.h and ConvertingArrayRead.h.
#include <cstdint>

#include "Runtime/Serialize/CoreTypes/ConvertingArrayRead.h"
#include "Runtime/Serialize/CoreTypes/ConvertingFieldRead.h"
#include "Runtime/Core/StoredCountCheck.h"
#include "Runtime/Geometry/Polygon2D.h"

namespace polygon_transfer_detail
{
inline bool ResizeToLabelledPaths(dynamic_array<Polygon2D::Path>& paths, size_t count)
{
    if (!paths.resize_initialized(count, true))
        return false;
    for (Polygon2D::Path& path : paths)
    {
        Polygon2D::Path labelled(paths.get_memory_label());
        path.swap(labelled);
    }
    return true;
}
}

template<class TTransfer>
void TransferPolygon2DBinaryWrite(const Polygon2D& polygon, TTransfer& transfer)
{
    transfer.WriteInt32(static_cast<int32_t>(polygon.GetPathCount()));
    for (size_t i = 0; i < polygon.GetPathCount(); ++i)
    {
        const Polygon2D::Path& path = polygon.GetPath(i);
        transfer.WriteInt32(static_cast<int32_t>(path.size()));
        if (!path.empty())
            transfer.WriteBytes(path.data(), path.size() * sizeof(Vector2f));
        transfer.Align();
    }
    transfer.Align();
}

// A count the stream cannot hold fails the read before anything is allocated.
template<class TTransfer>
bool TransferPolygon2DBinaryRead(Polygon2D& polygon, TTransfer& transfer)
{
    int32_t count = 0;
    if (!transfer.ReadInt32(count) || !CheckStoredCount(transfer, count, sizeof(int32_t)))
        return false;
    dynamic_array<Polygon2D::Path> paths(polygon.GetMemoryLabel());
    if (!polygon_transfer_detail::ResizeToLabelledPaths(paths, static_cast<size_t>(count)))
        return false;
    for (Polygon2D::Path& path : paths)
    {
        int32_t points = 0;
        if (!transfer.ReadInt32(points) || !CheckStoredCount(transfer, points, sizeof(Vector2f)) ||
            !path.resize_uninitialized(static_cast<size_t>(points), true))
            return false;
        if (points != 0 && !transfer.ReadBytes(path.data(), path.size() * sizeof(Vector2f)))
            return false;
        transfer.Align();
    }
    transfer.Align();
    polygon.SwapPaths(paths);
    return true;
}

// Reads "m_Paths" when the stored data has it; otherwise, or when it is damaged, the polygon keeps
// its paths. Points of the stored layout are read in place (one by one for the other byte order,
// where each coordinate is reversed on its own).
template<class TTransfer>
bool TransferPolygon2DConvertingRead(Polygon2D& polygon, TTransfer& transfer)
{
    bool ok = false;
    transfer_detail::ReadStoredField(transfer, "m_Paths", "vector", [&] {
        ok = true;
        dynamic_array<Polygon2D::Path> paths(polygon.GetMemoryLabel());
        const size_t pointSize = transfer.NeedsSwap() ? 0 : sizeof(Vector2f);
        ok = transfer_detail::ConvertingReadArray(
            transfer, 0, "vector", 0, [&paths](size_t n) { return polygon_transfer_detail::ResizeToLabelledPaths(paths, n); },
            [&paths](int32_t i) -> void* { return &paths[i]; },
            [&](int32_t i) {
                Polygon2D::Path& path = paths[i];
                ok = transfer_detail::ConvertingReadArray(
                         transfer, 0, "Vector2f", pointSize, [&path](size_t n) { return path.resize_initialized(n, true); },
                         [&path](int32_t j) -> void* { return &path[j]; },
                         [&](int32_t j) {
                             transfer_detail::ReadStoredValue(transfer, "x", "float", path[j].x);
                             transfer_detail::ReadStoredValue(transfer, "y", "float", path[j].y);
                         }) &&
                     ok;
            }) &&
             ok;
        if (ok)
            polygon.SwapPaths(paths);
    });
    return ok;
}

// The type tree of the fields above, for the type-tree builder.
template<class TBuilder>
void TransferPolygon2DTypeTree(const Polygon2D& polygon, TBuilder& builder)
{
    // The paths are the polygon's only member.
    builder.TransferContainer("m_Paths", "vector", &polygon, 0, [&builder]() {
        builder.TransferContainer("data", "vector", nullptr, 0, [&builder]() {
            builder.BeginField("data", "Vector2f", nullptr, 0);
            builder.TransferValue("x", "float", nullptr, 4, 0);
            builder.TransferValue("y", "float", nullptr, 4, 0);
            builder.EndField();
        });
    });
}
