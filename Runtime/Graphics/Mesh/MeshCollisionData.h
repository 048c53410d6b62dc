#pragma once
// The physics meshes built from a mesh, and what the mesh needs of the physics module to build and
// release them. The module installs its services when it starts; without them a mesh keeps no
// physics meshes and baked bytes are dropped.
#include <cstddef>
#include <cstdint>

class Mesh;

enum PhysicsMeshKind : int32_t
{
    kPhysicsMeshTriangles = 0,
    kPhysicsMeshConvex = 1,
};

// The cooking options a prepared mesh asks for.
inline constexpr int32_t kPhysicsMeshCookingOptions = 14;
// m_MeshUsageFlags bits: build the convex (bit 3) or triangle (bit 4) physics mesh on preparation.
inline constexpr int32_t kMeshUsageConvexCollision = 1 << 3;
inline constexpr int32_t kMeshUsageTriangleCollision = 1 << 4;

class MeshCollisionPhysics
{
public:
    virtual ~MeshCollisionPhysics() = default;
    // A physics mesh cooked from the mesh's geometry; null when it cannot be built.
    virtual void* CreatePhysicsMesh(Mesh& mesh, PhysicsMeshKind kind, int32_t cookingOptions) = 0;
    // A physics mesh made from baked bytes; null when the bytes are refused.
    virtual void* CreatePhysicsMeshFromBytes(PhysicsMeshKind kind, const uint8_t* bytes, size_t size) = 0;
    virtual void ReleasePhysicsMesh(PhysicsMeshKind kind, void* physicsMesh) = 0;
};

MeshCollisionPhysics* GetMeshCollisionPhysics();
// Returns the services installed before.
MeshCollisionPhysics* SetMeshCollisionPhysics(MeshCollisionPhysics* services);

struct MeshCollisionData
{
    void* triangleMesh = nullptr;
    void* convexMesh = nullptr;
    bool changed = false;

    // The geometry changed since the physics meshes were built.
    void MarkChanged();
    void Release();
    // Builds the physics meshes the usage flags ask for, each only when it is missing.
    void Prepare(Mesh& mesh, int32_t usageFlags);
    // Replaces one physics mesh with one made from baked bytes.
    void CreateFromBakedBytes(PhysicsMeshKind kind, const uint8_t* bytes, size_t size);
};
