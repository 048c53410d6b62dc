/*
 * Converts between a managed list of whole UI vertices and separate lists for position, colour,
 * texture coordinates, normal and tangent. Splitting copies one field at a time into its own list,
 * with a second call producing the matching index list. Joining goes the other way and uses the
 * index list to pick the channel entries for each vertex. Results are built in temporary arrays
 * and then handed to FillManagedList, after the list arguments have been checked for null.
 */
#include "Runtime/Mono/Bindings/UIVertexStreamBindings.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ManagedListFill.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/TextRendering/TextGeneratorResults.h"

using TextRendering::UIVertex;

namespace
{
// Assembly, namespace and name of the managed element types. FillManagedList gets one of these
// together with a native element size, so the two must describe the same record.
constexpr ManagedRecordClass kUIVertexClass{"OrvanEngine.TextRenderingModule.dll", "OrvanEngine", "UIVertex"};
constexpr ManagedRecordClass kVector2Class{"OrvanEngine.CoreModule.dll", "OrvanEngine", "Vector2"};
constexpr ManagedRecordClass kVector3Class{"OrvanEngine.CoreModule.dll", "OrvanEngine", "Vector3"};
constexpr ManagedRecordClass kVector4Class{"OrvanEngine.CoreModule.dll", "OrvanEngine", "Vector4"};
constexpr ManagedRecordClass kColor32Class{"OrvanEngine.CoreModule.dll", "OrvanEngine", "Color32"};
constexpr ManagedRecordClass kInt32Class{"mscorlib.dll", "System", "Int32"};

// The functions below use their lists without a further null check, so they rely on the raise not
// returning.
void RequireList(ScriptingObjectRef list, const char* name)
{
    if (list == nullptr)
        RaiseManagedException(CreateArgumentNullException(name));
}

// The list's first count records, read in place.
template<class T>
const T* ListRecords(ScriptingObjectRef list, size_t& count)
{
    // An empty list yields a null pointer with a count of 0, so callers must bound their reads by
    // the count. The pointer leads into the list's own storage and is not a copy.
    count = ManagedListCount(list);
    return count > 0 ? static_cast<const T*>(ManagedListItems(list, sizeof(T))) : nullptr;
}

// One field of every vertex into a list of that field's type.
template<class T>
void FillChannel(ScriptingObjectRef list, const UIVertex* vertices, size_t count, T UIVertex::*field, const ManagedRecordClass& klass)
{
    // The field's values lie apart inside the vertex records, so they are first packed side by
    // side as the target list needs them. The array can start uninitialized because the loop
    // writes each element.
    dynamic_array<T> values(kMemTempAlloc);
    values.resize_uninitialized(count);
    for (size_t i = 0; i < count; ++i)
        values[i] = vertices[i].*field;
    FillManagedList(list, values.data(), count, sizeof(T), klass);
}
}

void CanvasRenderer_SplitUIVertexStreamsInternal(ScriptingObjectRef vertices, ScriptingObjectRef positions, ScriptingObjectRef colors,
    ScriptingObjectRef uv0s, ScriptingObjectRef uv1s, ScriptingObjectRef uv2s, ScriptingObjectRef uv3s, ScriptingObjectRef normals,
    ScriptingObjectRef tangents)
{
    // The arguments are checked before the first list is filled, so a null one does not leave some
    // channels changed and others not.
    RequireList(vertices, "vertices");
    // Only the first entry spells out std::pair. It fixes the element type to which the bare
    // braces after it are converted.
    for (const auto& [list, name] : {std::pair{positions, "positions"}, {colors, "colors"}, {uv0s, "uv0S"}, {uv1s, "uv1S"}, {uv2s, "uv2S"},
             {uv3s, "uv3S"}, {normals, "normals"}, {tangents, "tangents"}})
        RequireList(list, name);
    size_t n = 0;
    const UIVertex* records = ListRecords<UIVertex>(vertices, n);
    // Each channel receives n values in vertex order, so the same index in every list belongs to
    // the same vertex. With an empty vertex list the fills run with a count of 0.
    FillChannel(positions, records, n, &UIVertex::position, kVector3Class);
    FillChannel(normals, records, n, &UIVertex::normal, kVector3Class);
    FillChannel(colors, records, n, &UIVertex::color, kColor32Class);
    FillChannel(uv0s, records, n, &UIVertex::uv0, kVector2Class);
    FillChannel(uv1s, records, n, &UIVertex::uv1, kVector2Class);
    FillChannel(uv2s, records, n, &UIVertex::uv2, kVector2Class);
    FillChannel(uv3s, records, n, &UIVertex::uv3, kVector2Class);
    FillChannel(tangents, records, n, &UIVertex::tangent, kVector4Class);
}

// The split keeps one entry per vertex and merges no duplicates, so the matching indices simply
// count up: 3 vertices give 0, 1, 2. Only the length of the vertex list is used, not its contents.
void CanvasRenderer_SplitIndicesStreamsInternal(ScriptingObjectRef vertices, ScriptingObjectRef indices)
{
    RequireList(vertices, "vertices");
    RequireList(indices, "indices");
    const size_t n = ManagedListCount(vertices);
    dynamic_array<int32_t> sequence(kMemTempAlloc);
    sequence.resize_uninitialized(n);
    for (size_t i = 0; i < n; ++i)
        sequence[i] = int32_t(i);
    FillManagedList(indices, sequence.data(), n, sizeof(int32_t), kInt32Class);
}

// Builds one vertex per index, so a corner shared by two triangles is written out twice. Indices
// 0, 1, 2, 2, 3, 0 over channels of 4 entries give 6 vertices.
void CanvasRenderer_CreateUIVertexStreamInternal(ScriptingObjectRef vertices, ScriptingObjectRef positions, ScriptingObjectRef colors,
    ScriptingObjectRef uv0s, ScriptingObjectRef uv1s, ScriptingObjectRef uv2s, ScriptingObjectRef uv3s, ScriptingObjectRef normals,
    ScriptingObjectRef tangents, ScriptingObjectRef indices)
{
    RequireList(vertices, "vertices");
    for (const auto& [list, name] : {std::pair{positions, "positions"}, {colors, "colors"}, {uv0s, "uv0S"}, {uv1s, "uv1S"}, {uv2s, "uv2S"},
             {uv3s, "uv3S"}, {normals, "normals"}, {tangents, "tangents"}, {indices, "indices"}})
        RequireList(list, name);
    // n is the number of indices and thus of vertices made; the other counts serve only the range
    // check.
    size_t n = 0, positionCount = 0, colorCount = 0, normalCount = 0, tangentCount = 0, uvCounts[4] = {};
    const int32_t* order = ListRecords<int32_t>(indices, n);
    const Vector3f* p = ListRecords<Vector3f>(positions, positionCount);
    const ColorRGBA32* c = ListRecords<ColorRGBA32>(colors, colorCount);
    const Vector3f* nrm = ListRecords<Vector3f>(normals, normalCount);
    const Vector4f* t = ListRecords<Vector4f>(tangents, tangentCount);
    const Vector2f* uv[4] = {ListRecords<Vector2f>(uv0s, uvCounts[0]), ListRecords<Vector2f>(uv1s, uvCounts[1]),
        ListRecords<Vector2f>(uv2s, uvCounts[2]), ListRecords<Vector2f>(uv3s, uvCounts[3])};
    // Every index must name an element of every channel list: the callers' lists are never read
    // past their ends.
    for (size_t i = 0; i < n; ++i)
    {
        const int32_t k = order[i];
        // The shortest channel sets the limit: with 4 positions but 3 colours, index 3 is refused.
        // The sign is tested before the cast, as a negative index would turn into a huge size_t.
        const size_t limit = std::min({positionCount, colorCount, normalCount, tangentCount, uvCounts[0], uvCounts[1], uvCounts[2], uvCounts[3]});
        if (k < 0 || size_t(k) >= limit)
            RaiseManagedException(CreateArgumentException("Index %d at position %zu is outside the channel lists (%zu elements)", k, i, limit));
    }
    // The range check has its own loop ahead of this point, so a bad index raises before the
    // temporary array exists and before the vertex list is touched.
    dynamic_array<UIVertex> records(kMemTempAlloc);
    // Initialized, unlike the packed arrays above, so any part of the record the loop does not
    // assign still has a defined value.
    records.resize_initialized(n);
    for (size_t i = 0; i < n; ++i)
    {
        const size_t k = size_t(order[i]);
        UIVertex& v = records[i];
        v.position = p[k];
        v.normal = nrm[k];
        v.tangent = t[k];
        v.color = c[k];
        v.uv0 = uv[0][k];
        v.uv1 = uv[1][k];
        v.uv2 = uv[2][k];
        v.uv3 = uv[3][k];
    }
    // The target list is filled only once the records are complete.
    FillManagedList(vertices, records.data(), n, sizeof(UIVertex), kUIVertexClass);
}

// Parameter order and count of each function must match its managed declaration, since the many
// list arguments share one type and a swap would not show up at compile time.
void RegisterUIVertexStreamBindings()
{
    RegisterInternalCall("OrvanEngine.CanvasRenderer::SplitUIVertexStreamsInternal", &CanvasRenderer_SplitUIVertexStreamsInternal);
    RegisterInternalCall("OrvanEngine.CanvasRenderer::SplitIndicesStreamsInternal", &CanvasRenderer_SplitIndicesStreamsInternal);
    RegisterInternalCall("OrvanEngine.CanvasRenderer::CreateUIVertexStreamInternal", &CanvasRenderer_CreateUIVertexStreamInternal);
}
