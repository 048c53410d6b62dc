/*
 * Finds the mesh or sprite that the mesh-like shape types emit from, turns its sub-meshes into
 * edges or triangles weighted by length or area, and builds the lookup that leads from a point in
 * the total weight to a record. Preparation takes a hold, resolves again or rebuilds the table if
 * the cache no longer fits, then keeps a reference to the vertex data, a skinned pose and the
 * material colours until the last hold is released. All of this state lives in the module's
 * ShapeEmissionSource. Each prepare therefore needs its matching release, and the listener must
 * have its owner set before a resolve can link it to a mesh.
 */
#include "Runtime/ParticleSystem/Shape/ShapeEmissionSource.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "Runtime/2D/Renderer/SpriteRenderer.h"
#include "Runtime/Core/StringFormat.h"
#include "Runtime/GfxDevice/SharedMeshData.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Sprites/SpriteRenderData.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/MeshRendering/MeshRenderer.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/ParticleSystem/Modules/ShapeModule.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/Shape/ShapeSkinnedMeshSource.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"

namespace
{
constexpr uint32_t kShapeWhite = 0xFFFFFFFFu;
const AABB kZeroBounds(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));

template<class T>
T* ResolveShapeObject(int32_t instanceID)
{
    // An ID of 0 means that nothing is assigned, so it gives null without a registry lookup.
    return instanceID != 0 ? dynamic_object_cast<T>(ResolvePPtrInstanceID(instanceID, 0)) : nullptr;
}

void PostShapeWarning(const core::string& message, int32_t instanceID)
{
    DebugStringToFile(message.c_str(), "", 0, kScriptingWarning, instanceID);
}

// Whether a renderer's GameObject may end up in a static batch. This build makes no static
// batches at run time, so none may.
bool MayBeStaticallyBatched(const GameObject*)
{
    return false;
}

// The mesh's vertices are kept on the CPU side.
bool IsMeshReadable(const Mesh& mesh)
{
    return mesh.m_IsReadable || mesh.m_KeepVertices;
}

void ReportMissingSkinnedMeshRenderers()
{
    static std::atomic<bool> s_Reported{false};
    // exchange returns the old value, so exactly one caller sees false and logs, even when several
    // threads arrive together.
    if (!s_Reported.exchange(true))
        WarningString("Particle shape emission from a SkinnedMeshRenderer is not supported in this build; the shape emits nothing.");
}

uint32_t ColorToBytes(const ColorRGBAf& c)
{
    // NaN is turned into 0 first, because clamp would let it through and converting it to an
    // integer is undefined. Adding 0.5 rounds to the nearest byte: 0.5 becomes 127.5 + 0.5 = 128.
    auto byte = [](float f) { return static_cast<uint32_t>((std::isnan(f) ? 0.0f : std::clamp(f, 0.0f, 1.0f)) * 255.0f + 0.5f); };
    // Red goes in the lowest byte and alpha in the highest, so (1, 0.5, 0, 1) packs to 0xFF0080FF.
    return byte(c.r) | byte(c.g) << 8 | byte(c.b) << 16 | byte(c.a) << 24;
}

// The caller owns the reference that comes back and must call Release on it. A mesh wins over a
// sprite, and null means that neither is cached.
SharedMeshData* TakeSourceData(const ShapeEmissionSource& source)
{
    if (source.mesh != nullptr)
        return source.mesh->AcquireSharedMeshData();
    if (source.sprite != nullptr)
        return source.sprite->GetRenderData().AddMeshReference();
    return nullptr;
}

// The total has to return to zero along with the arrays, since AppendSubMeshRecords adds to it and
// never sets it.
void EmptyTables(ShapeEmissionSource& source)
{
    source.primitives.clear();
    source.lookup.clear();
    source.runningTotals.clear();
    source.backTotals.clear();
    source.backStart.clear();
    source.subMeshColors.clear();
    source.totalWeight = 0.0f;
}

// The sub-mesh's indices as 32-bit values (the base vertex added); false when its range leaves
// the index bytes.
bool ReadSubMeshIndices(const SharedMeshData& data, const SubMesh& subMesh, dynamic_array<uint32_t>& out)
{
    const size_t size = data.GetIndexSize();
    const size_t first = subMesh.firstByte, bytes = static_cast<size_t>(subMesh.indexCount) * size;
    // Subtracting after the first test avoids the overflow that first + bytes could have. With a
    // 100-byte buffer, first = 90 and six 2-byte indices, 12 > 10 refuses the range.
    if (first > data.m_IndexBuffer.size() || bytes > data.m_IndexBuffer.size() - first)
        return false;
    out.resize_uninitialized(subMesh.indexCount);
    const uint8_t* at = data.m_IndexBuffer.data() + first;
    for (uint32_t i = 0; i < subMesh.indexCount; ++i)
    {
        uint32_t index = 0;
        if (size == 4)
            std::memcpy(&index, at + 4 * i, 4);
        else
        {
            uint16_t small = 0;
            // Copied with memcpy because the index bytes carry no promise of alignment for a wider
            // read.
            std::memcpy(&small, at + 2 * i, 2);
            index = small;
        }
        // The sum is not checked against the vertex count here; the edge and triangle helpers in
        // AppendSubMeshRecords do that for each record.
        out[i] = index + subMesh.baseVertex;
    }
    return true;
}

// Does no checking of its own. The vertex must be below the vertex count and the position channel
// must exist; AppendSubMeshRecords tests the first and ShapeModuleBuildPrimitiveTable the second.
Vector3f VertexPosition(const SharedMeshData& data, uint32_t vertex)
{
    const StridedChannel positions = data.vertexData.GetChannel(kShaderChannelVertex, kVertexFormatFloat, 3);
    Vector3f p;
    std::memcpy(&p, positions.pointer + static_cast<size_t>(vertex) * positions.stride, sizeof(p));
    return p;
}

// Appends one sub-mesh's usable records; a primitive naming a vertex past the data is skipped.
// Returns whether any was skipped.
bool AppendSubMeshRecords(ShapeEmissionSource& source, const SharedMeshData& data, const SubMesh& subMesh, int32_t ordinal,
    dynamic_array<uint32_t>& indices)
{
    const uint32_t V = data.vertexData.GetVertexCount();
    bool skipped = false;
    auto edge = [&](uint32_t a, uint32_t b) {
        if (a >= V || b >= V)
        {
            skipped = true;
            return;
        }
        const Vector3f d = VertexPosition(data, b) - VertexPosition(data, a);
        const float weight = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        // An edge repeats b as its third vertex, so edges and triangles share one record layout.
        // An edge of zero length is still stored, with weight 0.
        source.primitives.push_back(ShapePrimitive{weight, a, b, b, ordinal});
        source.totalWeight += weight;
    };
    auto triangle = [&](uint32_t a, uint32_t b, uint32_t c) {
        if (a >= V || b >= V || c >= V)
        {
            skipped = true;
            return;
        }
        const Vector3f A = VertexPosition(data, a);
        const Vector3f ab = VertexPosition(data, b) - A, ac = VertexPosition(data, c) - A;
        const Vector3f n(ab.y * ac.z - ab.z * ac.y, ab.z * ac.x - ab.x * ac.z, ab.x * ac.y - ab.y * ac.x);
        // The area is half the length of the cross product. Corners (0,0,0), (3,0,0) and (0,4,0)
        // give n = (0,0,12) and a weight of 6.
        const float weight = 0.5f * std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        source.primitives.push_back(ShapePrimitive{weight, a, b, c, ordinal});
        source.totalWeight += weight;
    };
    // A sub-mesh without indices is treated as a path through the whole vertex buffer: four
    // vertices give the edges 0-1, 1-2 and 2-3. Testing v + 1 < V also copes with an empty buffer,
    // where V - 1 would wrap.
    if (subMesh.indexCount == 0)
    {
        for (uint32_t v = 0; v + 1 < V; ++v)
            edge(v, v + 1);
        source.primitiveKind = 2;
        return skipped;
    }
    // When the index range is bad the whole sub-mesh is left out, and returning true makes the
    // table builder warn about it.
    if (!ReadSubMeshIndices(data, subMesh, indices))
        return true;
    const uint32_t n = subMesh.indexCount;
    switch (subMesh.topology)
    {
    case kMeshTopologyTriangles:
        // Indices left over after the last full triple are ignored, so seven indices give two
        // triangles.
        for (uint32_t i = 0; i + 2 < n; i += 3)
            triangle(indices[i], indices[i + 1], indices[i + 2]);
        source.primitiveKind = 3;
        break;
    case kMeshTopologyTriangleStrip:
        for (uint32_t i = 0; i + 2 < n; ++i)
        {
            const uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
            // Strips repeat an index to join separate pieces. Such triangles have no area, so they
            // are dropped without being counted as damage.
            if (a == b || b == c || a == c)
                continue;
            // Every second triangle of a strip runs the other way round, and swapping its first
            // two corners keeps all of them facing alike. Indices 0 1 2 3 give (0,1,2) and then
            // (2,1,3).
            if (i & 1)
                triangle(b, a, c);
            else
                triangle(a, b, c);
        }
        source.primitiveKind = 3;
        break;
    case kMeshTopologyLines:
        for (uint32_t i = 0; i + 1 < n; i += 2)
            edge(indices[i], indices[i + 1]);
        source.primitiveKind = 2;
        break;
    // ShapeModuleBuildPrimitiveTable turns away quads, points and out-of-range topologies before
    // any records are made, so they do not reach this default.
    default: // line strip
        for (uint32_t i = 0; i + 1 < n; ++i)
            if (indices[i] != indices[i + 1])
                edge(indices[i], indices[i + 1]);
        source.primitiveKind = 2;
        break;
    }
    return skipped;
}

}

// Walks the records once, with r and start moving only forward. Each entry stores the record whose
// span holds its target, and the weight before that record. Weights 1, 1, 2 give three entries
// with targets 0, 1.33 and 2.67, stored as {0, 0}, {1, 1} and {2, 2}. An empty table gives no
// entries.
void ShapeBuildLookup(ShapeEmissionSource& source)
{
    source.lookup.clear();
    const size_t n = source.primitives.size();
    const size_t L = std::min(n, kShapeLookupSize);
    source.lookup.resize_uninitialized(L);
    size_t r = 0;
    float start = 0.0f;
    for (size_t k = 0; k < L; ++k)
    {
        const float target = source.totalWeight / static_cast<float>(L) * static_cast<float>(k);
        // The r + 1 < n test keeps the walk on the last record when rounding puts a target at or
        // past the end. Records of zero weight are stepped over, because they do not lift the sum
        // above the target.
        while (r + 1 < n && !(start + source.primitives[r].weight > target))
        {
            start += source.primitives[r].weight;
            ++r;
        }
        source.lookup[k] = ShapeLookupEntry{start, static_cast<uint32_t>(r)};
    }
    source.runningTotals.clear();
    source.backTotals.clear();
    source.backStart.clear();
    // Written as a negated test so that NaN fails as well. A negative weight would make the
    // running totals fall, and they could no longer be searched as an ordered list.
    for (const ShapePrimitive& p : source.primitives)
        if (!(p.weight >= 0.0f && std::isfinite(p.weight)))
            return;
    // Summed in the walks' order, so every value equals the one the walk would form.
    source.runningTotals.resize_uninitialized(n + 1);
    float total = 0.0f;
    // Value i is the weight before record i and the last value is the whole sum: weights 1, 1, 2
    // give 0, 1, 2, 4.
    source.runningTotals[0] = 0.0f;
    for (size_t i = 0; i < n; ++i)
        source.runningTotals[i + 1] = total = total + source.primitives[i].weight;
    // A backward walk from entry e ends near entry e - 1's record; two more records of margin.
    // Past its run the walk carries on record by record.
    source.backStart.resize_uninitialized(L + 1);
    for (size_t e = 0; e < L; ++e)
    {
        source.backStart[e] = static_cast<uint32_t>(source.backTotals.size());
        const size_t from = source.lookup[e].record;
        // With entry e at record 10 and entry e - 1 at record 6, stop is 4 and the run holds six
        // totals, for records 9 down to 4. The test for >= 2 keeps the unsigned subtraction from
        // wrapping.
        const size_t stop = e == 0 ? 0 : (source.lookup[e - 1].record >= 2 ? source.lookup[e - 1].record - 2 : 0);
        float back = source.lookup[e].cumulative;
        // These sums start at the entry's cumulative weight and subtract, so their rounding can
        // differ from runningTotals; the two tables cannot stand in for each other. The decrement
        // inside the condition makes stop itself the last record visited.
        for (size_t r = from; r-- > stop;)
            source.backTotals.push_back(back = back - source.primitives[r].weight);
    }
    // The extra end value lets the last run be measured like the others, as backStart[e + 1] -
    // backStart[e].
    source.backStart[L] = static_cast<uint32_t>(source.backTotals.size());
}

namespace
{
// The cached source still stands for the settings.
bool CachedSourceIsCurrent(const ShapeModule& m)
{
    const ShapeEmissionSource& s = m.source;
    // These choices decide which sub-mesh goes into the table and how it is coloured, so a change
    // to one calls for a new resolve even when the object is the same.
    if (s.cachedMaterialIndex != m.m_MeshMaterialIndex || s.cachedUseMaterialIndex != m.m_UseMeshMaterialIndex ||
        s.cachedUseMeshColors != m.m_UseMeshColors)
        return false;
    switch (m.type)
    {
    case kShapeMesh: return s.mesh != nullptr && ResolveShapeObject<Mesh>(m.m_Mesh) == s.mesh;
    case kShapeMeshRenderer:
    {
        // The renderer's mesh is looked up afresh, so giving the same renderer another mesh is
        // noticed. A null cached mesh never counts as current.
        const MeshRenderer* renderer = ResolveShapeObject<MeshRenderer>(m.m_MeshRenderer);
        return renderer != nullptr && s.mesh != nullptr && ResolveShapeObject<Mesh>(renderer->GetSharedMeshID()) == s.mesh;
    }
    case kShapeSkinnedMeshRenderer:
    {
        IShapeSkinnedMeshRenderers* renderers = GetShapeSkinnedMeshRenderers();
        return renderers != nullptr && renderers->Exists(m.m_SkinnedMeshRenderer) && s.mesh != nullptr &&
            renderers->GetSharedMesh(m.m_SkinnedMeshRenderer) == s.mesh;
    }
    case kShapeSprite: return s.sprite != nullptr && ResolveShapeObject<Sprite>(m.m_Sprite) == s.sprite;
    case kShapeSpriteRenderer:
    {
        const SpriteRenderer* renderer = ResolveShapeObject<SpriteRenderer>(m.m_SpriteRenderer);
        return renderer != nullptr && s.sprite != nullptr && ResolveShapeObject<Sprite>(renderer->GetSprite()) == s.sprite;
    }
    default: return false;
    }
}

// A material colour for sub-mesh j of the renderer's materials: "_Color", else "_TintColor", else white.
uint32_t MaterialTint(int32_t materialID)
{
    // Function-local statics: each property name is set up once, on the first call, and that
    // initialisation is thread-safe.
    static const FastPropertyName kColor = [] {
        FastPropertyName name;
        InitFastPropertyName(name, "_Color");
        return name;
    }();
    static const FastPropertyName kTintColor = [] {
        FastPropertyName name;
        InitFastPropertyName(name, "_TintColor");
        return name;
    }();
    Material* material = ResolveShapeObject<Material>(materialID);
    if (material == nullptr)
        return kShapeWhite;
    if (material->HasProperty(kColor))
        return ColorToBytes(material->GetColor(kColor));
    if (material->HasProperty(kTintColor))
        return ColorToBytes(material->GetColor(kTintColor));
    return kShapeWhite;
}
}

ShapeEmissionSource::ShapeEmissionSource(MemLabelId label)
    : primitives(label)
    , lookup(label)
    , runningTotals(label)
    , backTotals(label)
    , backStart(label)
    , subMeshColors(label)
    , texturePixels(label)
{
}

ShapeEmissionSource::~ShapeEmissionSource()
{
    // The list node is a member of this object, so it has to leave the mesh's user list before its
    // memory goes. The held data and pose are not given back here; ShapeModuleDropSource does
    // that.
    meshListener.RemoveFromList();
}

// With both pointers null, the next preparation that takes data resolves the source again. Held
// data, the hold count, the pose and the listener's link are not touched.
void ShapeSourceResetCache(ShapeEmissionSource& source)
{
    source.mesh = nullptr;
    source.sprite = nullptr;
    source.bounds = kZeroBounds;
    source.cachedMaterialIndex = 0;
    source.cachedUseMaterialIndex = false;
    source.cachedUseMeshColors = false;
    source.totalWeight = 0.0f;
    source.primitiveKind = 3;
    source.tableDirty = false;
    source.texture = 0;
}

void ShapeModuleDetachSource(ShapeModule& module)
{
    module.source.meshListener.RemoveFromList();
}

void ShapeModuleAwake(ShapeModule& module, ParticleSystem& system, uint32_t randomSeed)
{
    module.source.meshListener.RemoveFromList();
    // The owner must be set before the resolve, which links the listener to the mesh only if it
    // has one.
    module.source.meshListener.SetData(&system);
    ShapeModuleResolveSource(module, &system);
    ShapeModuleResetSeed(module, randomSeed);
}

void ShapeModuleResolveSource(ShapeModule& m, ParticleSystem* system)
{
    ShapeEmissionSource& s = m.source;
    s.mesh = nullptr;
    s.sprite = nullptr;
    s.bounds = kZeroBounds;
    // Points at the setting the mesh came from, so that it can be cleared further down if the mesh
    // proves unreadable.
    int32_t* reference = nullptr;
    switch (m.type)
    {
    case kShapeMesh:
        s.mesh = ResolveShapeObject<Mesh>(m.m_Mesh);
        reference = &m.m_Mesh;
        if (s.mesh != nullptr)
            s.bounds = s.mesh->GetLocalAABB();
        break;
    case kShapeMeshRenderer:
        if (MeshRenderer* renderer = ResolveShapeObject<MeshRenderer>(m.m_MeshRenderer))
        {
            s.mesh = ResolveShapeObject<Mesh>(renderer->GetSharedMeshID());
            // The bounds come from the renderer here, not from the mesh as in the case above.
            s.bounds = renderer->GetLocalAABB();
            reference = &m.m_MeshRenderer;
            if (MayBeStaticallyBatched(renderer->GetGameObjectPtr()))
                PostShapeWarning(FormatString("GameObject %s can be used for static batching. If the mesh becomes part of a static batch, it cannot be "
                                              "used for particle mesh emission.",
                                     renderer->GetName()),
                    renderer->GetInstanceID());
        }
        break;
    case kShapeSkinnedMeshRenderer:
    {
        IShapeSkinnedMeshRenderers* renderers = GetShapeSkinnedMeshRenderers();
        if (renderers == nullptr)
        {
            // Stays silent when no renderer is assigned, since nothing is then being asked for.
            if (m.m_SkinnedMeshRenderer != 0)
                ReportMissingSkinnedMeshRenderers();
            break;
        }
        const int32_t id = m.m_SkinnedMeshRenderer;
        if (id != 0 && renderers->Exists(id))
        {
            s.mesh = renderers->GetSharedMesh(id);
            s.bounds = renderers->GetLocalBounds(id);
            reference = &m.m_SkinnedMeshRenderer;
            if (renderers->IsStaticBatchable(id))
                PostShapeWarning(FormatString("GameObject %s may be used for static batching. If the mesh becomes part of a static batch, it cannot be "
                                              "used for particle mesh emission.",
                                     renderers->GetName(id)),
                    id);
        }
        break;
    }
    case kShapeSprite: s.sprite = ResolveShapeObject<Sprite>(m.m_Sprite); break;
    case kShapeSpriteRenderer:
        if (SpriteRenderer* renderer = ResolveShapeObject<SpriteRenderer>(m.m_SpriteRenderer))
            s.sprite = ResolveShapeObject<Sprite>(renderer->GetSprite());
        break;
    default: break;
    }
    if (s.mesh != nullptr)
    {
        if (IsMeshReadable(*s.mesh))
        {
            // The node has to leave the previous mesh's list before it can join this one. Before
            // awake it has no owner, and then it is not linked at all.
            s.meshListener.RemoveFromList();
            if (s.meshListener.GetData() != nullptr)
                s.mesh->AddObjectUser(s.meshListener);
            // Comes before the table build, which picks its sub-mesh by this index.
            ShapeModuleClampMaterialIndex(m);
        }
        else
        {
            PostShapeWarning(FormatString("Mesh %s requires Read/Write Enabled to be set in the importer to work on the particle system shape module",
                                 s.mesh->GetName()),
                s.mesh->GetInstanceID());
            // Clears the assigned mesh or renderer itself. The next resolve then finds nothing, so
            // the warning is not repeated at each preparation.
            if (reference != nullptr)
                *reference = 0;
            s.mesh = nullptr;
            s.bounds = kZeroBounds;
        }
    }
    // Runs without a source too, because this call also empties the table left by the previous
    // one.
    ShapeModuleBuildPrimitiveTable(m, system);
}

void ShapeModuleBuildPrimitiveTable(ShapeModule& m, ParticleSystem* system)
{
    ShapeEmissionSource& s = m.source;
    s.tableDirty = false;
    SharedMeshData* data = TakeSourceData(s);
    // Emptied before the null test, so losing the source leaves no old records behind. From here
    // on, each return with data must release it.
    EmptyTables(s);
    if (data == nullptr)
        return;
    const dynamic_array<SubMesh>& subMeshes = data->m_SubMeshes;
    const size_t subMeshCount = subMeshes.size();
    size_t firstConsidered = 0, endConsidered = subMeshCount;
    if (m.m_UseMeshMaterialIndex)
    {
        // A negative index becomes 0, and one past the end gives an empty range. With three
        // sub-meshes, index 1 considers [1, 2) and index 5 considers [3, 3).
        firstConsidered = std::min(static_cast<size_t>(std::max(m.m_MeshMaterialIndex, 0)), subMeshCount);
        endConsidered = std::min(firstConsidered + 1, subMeshCount);
    }
    // The whole range is checked before any record is added, so one unusable topology leaves the
    // table empty instead of half filled.
    for (size_t i = firstConsidered; i < endConsidered; ++i)
    {
        const int32_t topology = subMeshes[i].topology;
        if (topology == kMeshTopologyQuads || topology == kMeshTopologyPoints || topology < 0 || topology > kMeshTopologyLineStrip)
        {
            // Faces of four and points give no weighted table; the source is resolved again later.
            data->Release();
            s.mesh = nullptr;
            s.sprite = nullptr;
            s.meshListener.RemoveFromList();
            return;
        }
    }
    // Without three-float positions the append loop does not run, so VertexPosition never reads
    // through a null channel.
    const bool positions = data->vertexData.GetChannel(kShaderChannelVertex, kVertexFormatFloat, 3).pointer != nullptr;
    // Stays 0 when no sub-mesh is read; otherwise it becomes 2 for edges or 3 for triangles.
    s.primitiveKind = 0;
    bool damaged = false;
    dynamic_array<uint32_t> indices(kMemTempAlloc);
    // The ordinal counts from the first considered sub-mesh because it indexes subMeshColors:
    // sub-mesh 2 chosen alone gets ordinal 0.
    for (size_t i = firstConsidered; positions && i < endConsidered; ++i)
        damaged |= AppendSubMeshRecords(s, *data, subMeshes[i], static_cast<int32_t>(i - firstConsidered), indices);
    if (damaged)
        PostShapeWarning(FormatString("Mesh %s has indices outside its data; those parts are not used by the particle system shape module",
                             s.mesh != nullptr ? s.mesh->GetName() : (s.sprite != nullptr ? s.sprite->GetName() : "")),
            system != nullptr ? system->GetInstanceID() : 0);
    // One white entry per considered sub-mesh. ShapeModuleUpdateSubMeshColors overwrites entries
    // but relies on this size.
    s.subMeshColors.resize_initialized(endConsidered - firstConsidered, kShapeWhite);
    if (m.placementMode != kPlacementVertex)
        ShapeBuildLookup(s);
    data->Release();
}

void ShapeModuleUpdateSubMeshColors(ShapeModule& m)
{
    ShapeEmissionSource& s = m.source;
    if (!m.m_UseMeshColors || s.primitives.empty())
        return;
    // Must match the range used by the table builder. With sub-mesh 2 chosen there is one colour,
    // j = 0, and it is read from material slot 2.
    const size_t first = m.m_UseMeshMaterialIndex ? static_cast<size_t>(std::max(m.m_MeshMaterialIndex, 0)) : 0;
    for (size_t j = 0; j < s.subMeshColors.size(); ++j)
    {
        const int32_t slot = static_cast<int32_t>(first + j);
        // White stays in place when the slot has no material or the shape type has no renderer.
        uint32_t color = kShapeWhite;
        if (m.type == kShapeMeshRenderer)
        {
            if (MeshRenderer* renderer = ResolveShapeObject<MeshRenderer>(m.m_MeshRenderer))
                if (slot < renderer->GetMaterialCount())
                    color = MaterialTint(renderer->GetMaterialID(slot));
        }
        else if (m.type == kShapeSkinnedMeshRenderer)
        {
            IShapeSkinnedMeshRenderers* renderers = GetShapeSkinnedMeshRenderers();
            if (renderers != nullptr && renderers->Exists(m.m_SkinnedMeshRenderer) && slot < renderers->GetMaterialCount(m.m_SkinnedMeshRenderer))
                color = MaterialTint(renderers->GetMaterialID(m.m_SkinnedMeshRenderer, slot));
        }
        s.subMeshColors[j] = color;
    }
}

void ShapeModulePrepareSource(ShapeModule& m, ParticleSystem* system, const ParticleUpdateContext* context)
{
    ShapeEmissionSource& s = m.source;
    // Counted for every shape type, including those that take no data, so that each release has a
    // hold to give back.
    ++s.holds;
    // Data that is already held belongs to an earlier hold and is shared as it stands. A changed
    // source or a dirty table waits until a preparation finds no data held.
    if (IsMeshLikeShapeType(m.type) && s.data == nullptr)
    {
        if (!CachedSourceIsCurrent(m))
        {
            s.mesh = nullptr;
            s.sprite = nullptr;
            s.bounds = kZeroBounds;
            // The choices are recorded with the resolve they lead to; CachedSourceIsCurrent
            // compares against them next time.
            s.cachedMaterialIndex = m.m_MeshMaterialIndex;
            s.cachedUseMaterialIndex = m.m_UseMeshMaterialIndex;
            s.cachedUseMeshColors = m.m_UseMeshColors;
            ShapeModuleResolveSource(m, system);
        }
        else if (s.tableDirty)
            ShapeModuleBuildPrimitiveTable(m, system);
        // Taken after any rebuild, so the reference belongs to the source the table was made from.
        // It stays until ShapeModuleDropSource.
        s.data = TakeSourceData(s);
        if (s.mesh != nullptr)
            ShapeModuleUpdateSubMeshColors(m);
        if (m.type == kShapeSkinnedMeshRenderer)
            if (IShapeSkinnedMeshRenderers* renderers = GetShapeSkinnedMeshRenderers())
                if (renderers->Exists(m.m_SkinnedMeshRenderer))
                    s.pose = renderers->CreatePose(m.m_SkinnedMeshRenderer, context);
        // An empty table also has zero weight, so this warns when no source was found as well.
        if (s.totalWeight == 0.0f && m.placementMode != kPlacementVertex)
            PostShapeWarning("Particle System is trying to spawn on a mesh with zero surface area", system != nullptr ? system->GetInstanceID() : 0);
    }
    // Outside the block above, since the other shape types can use a texture too.
    ShapeModulePrepareTexture(m);
}

void ShapeModuleReleaseSource(ShapeModule& m)
{
    ShapeEmissionSource& s = m.source;
    // Three preparations count down 3, 2, 1, and the third release drops the data. A release with
    // no hold left also takes the drop path, so the count never becomes negative.
    if (s.holds > 1)
    {
        --s.holds;
        return;
    }
    ShapeModuleDropSource(m);
}

// The pointers are nulled as they are released, so a second call finds nothing to give back.
void ShapeModuleDropSource(ShapeModule& m)
{
    ShapeEmissionSource& s = m.source;
    s.holds = 0;
    if (s.data != nullptr)
    {
        s.data->Release();
        s.data = nullptr;
    }
    if (s.pose != nullptr)
    {
        if (IShapeSkinnedMeshRenderers* renderers = GetShapeSkinnedMeshRenderers())
            renderers->ReleasePose(s.pose);
        s.pose = nullptr;
    }
}

void ShapeModulePrepareTexture(ShapeModule& m)
{
    ShapeEmissionSource& s = m.source;
    Texture2D* texture = ResolveShapeObject<Texture2D>(m.m_Texture);
    // A texture that no longer resolves counts as 0, so the copy of a destroyed texture is
    // discarded.
    const int32_t id = texture != nullptr ? m.m_Texture : 0;
    if (id == s.texture)
        return;
    // Recorded before the copy is tried, so a texture that fails is not retried, nor its error
    // logged again, at each preparation. New pixels under the same ID do not cause a new copy
    // either.
    s.texture = id;
    s.texturePixels.clear();
    s.textureWidth = s.textureHeight = 0;
    if (texture == nullptr)
        return;
    if (!texture->IsReadable())
        DebugStringToFile("Ensure Read/Write is enabled on the Particle System's Texture.", "", 0, kScriptingError, texture->GetInstanceID());
    // The copy is sized by the pixel data the sampler indexes, so the two always agree.
    const int32_t width = texture->GetDataWidth(), height = texture->GetDataHeight();
    if (width <= 0 || height <= 0)
        return;
    s.texturePixels.resize_uninitialized(static_cast<size_t>(width) * static_cast<size_t>(height));
    // The cast below writes colours straight into the 32-bit array, which needs both element sizes
    // to match.
    static_assert(sizeof(ColorRGBA32) == sizeof(uint32_t));
    if (!texture->GetPixels32(0, reinterpret_cast<ColorRGBA32*>(s.texturePixels.data()), width * height))
    {
        s.texturePixels.clear();
        return;
    }
    // Set last, so a non-zero size means that the pixel array was filled completely.
    s.textureWidth = width;
    s.textureHeight = height;
}

uint32_t ShapeSourceVertexCount(const ShapeEmissionSource& source)
{
    return source.data != nullptr ? source.data->vertexData.GetVertexCount() : 0;
}
