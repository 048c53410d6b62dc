#pragma once
// The shape module's emission-source cache: the mesh or sprite the mesh-like shape types emit
// from, its weighted table of edges or triangles with a 50-entry lookup, the sub-mesh colours from
// the renderer's materials, and the pixel copy of the colour texture.
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Objects/ListNode.h"

class Mesh;
class Object;
class ParticleSystem;
class ParticleUpdateContext;
class ShapeModule;
class SharedMeshData;
class Sprite;
struct ShapeSkinnedPose;

// One usable edge (c = b) or triangle, weighted by its length or area.
struct ShapePrimitive
{
    float weight;
    uint32_t a;
    uint32_t b;
    uint32_t c;
    int32_t subMesh; // ordinal among the considered sub-meshes
};
static_assert(sizeof(ShapePrimitive) == 20);

struct ShapeLookupEntry
{
    float cumulative; // weight of all records before it
    uint32_t record;
};

inline constexpr size_t kShapeLookupSize = 50;

struct ShapeEmissionSource
{
    explicit ShapeEmissionSource(MemLabelId label);
    ~ShapeEmissionSource();

    Mesh* mesh = nullptr;
    Sprite* sprite = nullptr;
    AABB bounds{Vector3f(0, 0, 0), Vector3f(0, 0, 0)};
    int32_t cachedMaterialIndex = 0;
    bool cachedUseMaterialIndex = false;
    bool cachedUseMeshColors = true;
    // Set when the mesh reports a change: the main-thread preparation rebuilds the table.
    bool tableDirty = false;
    // Held between preparation and release. A sub-emitter is prepared by each feeder that emits
    // into it and by its own update, which may end in any order; the data goes with the last hold.
    SharedMeshData* data = nullptr;
    int32_t holds = 0;
    ShapeSkinnedPose* pose = nullptr;
    dynamic_array<ShapePrimitive> primitives;
    float totalWeight = 0.0f;
    int32_t primitiveKind = 3;
    dynamic_array<ShapeLookupEntry> lookup;
    // Search tables built with the lookup, holding the very sums its walks form: the running
    // total before each record (records + 1 values), and per entry the totals its backward walk
    // reaches (entry e's run starts at backStart[e]; backStart has an end value). Empty when a
    // weight is negative or not finite: the walks then run as they are.
    dynamic_array<float> runningTotals;
    dynamic_array<float> backTotals;
    dynamic_array<uint32_t> backStart;
    dynamic_array<uint32_t> subMeshColors;
    int32_t texture = 0; // instance ID of the copied texture
    dynamic_array<uint32_t> texturePixels;
    int32_t textureWidth = 0;
    int32_t textureHeight = 0;
    ListNode<Object> meshListener;
};

// Back to no source: the cached objects, bounds and choices cleared, the arrays kept.
void ShapeSourceResetCache(ShapeEmissionSource& source);
// Takes the listener out of a mesh's user list (the system is being destroyed).
void ShapeModuleDetachSource(ShapeModule& module);
// On awake: the listener unlinked and owned by the system, the source resolved, the generators
// reseeded from the system's seed.
void ShapeModuleAwake(ShapeModule& module, ParticleSystem& system, uint32_t randomSeed);
// Resolves the source (with its warnings) and builds the primitive table.
void ShapeModuleResolveSource(ShapeModule& module, ParticleSystem* system);
// The weighted table from the cached mesh or sprite; empty without one.
void ShapeModuleBuildPrimitiveTable(ShapeModule& module, ParticleSystem* system);
void ShapeModuleUpdateSubMeshColors(ShapeModule& module);
// The cumulative lookup of the table: min(records, 50) entries at even steps of the total weight.
void ShapeBuildLookup(ShapeEmissionSource& source);
// Main thread, before emitting: the source data taken (the cache rebuilt when the source or the
// choices changed), the pose made, the texture copied when it changed.
void ShapeModulePrepareSource(ShapeModule& module, ParticleSystem* system, const ParticleUpdateContext* context);
// After emitting: one hold given back; the data reference and the pose go with the last.
void ShapeModuleReleaseSource(ShapeModule& module);
// Drops the data whatever holds remain (the module is going).
void ShapeModuleDropSource(ShapeModule& module);
void ShapeModulePrepareTexture(ShapeModule& module);
// The cached mesh's or sprite's vertex count while its data is held, else 0.
uint32_t ShapeSourceVertexCount(const ShapeEmissionSource& source);
