/*
 * Holds a mesh's triangle and convex physics meshes and creates or releases them through one
 * globally installed service pointer. The pointer is fetched on each call, so services must be
 * installed before Prepare can build anything. Prepare fills empty slots from geometry, while
 * baked bytes replace what a slot holds.
 */
#include "Runtime/Graphics/Mesh/MeshCollisionData.h"

namespace
{
MeshCollisionPhysics* s_MeshCollisionPhysics = nullptr;

// Takes the slot by reference and nulls it, so a second release of the same slot does nothing.
void ReleaseOne(PhysicsMeshKind kind, void*& physicsMesh)
{
    if (physicsMesh == nullptr)
        return;
    if (MeshCollisionPhysics* physics = GetMeshCollisionPhysics())
        physics->ReleasePhysicsMesh(kind, physicsMesh);
    physicsMesh = nullptr;
}
}

MeshCollisionPhysics* GetMeshCollisionPhysics()
{
    return s_MeshCollisionPhysics;
}

MeshCollisionPhysics* SetMeshCollisionPhysics(MeshCollisionPhysics* services)
{
    MeshCollisionPhysics* previous = s_MeshCollisionPhysics;
    s_MeshCollisionPhysics = services;
    return previous;
}

void MeshCollisionData::MarkChanged()
{
    if (triangleMesh != nullptr || convexMesh != nullptr)
        changed = true;
}

void MeshCollisionData::Release()
{
    ReleaseOne(kPhysicsMeshTriangles, triangleMesh);
    ReleaseOne(kPhysicsMeshConvex, convexMesh);
}

void MeshCollisionData::Prepare(Mesh& mesh, int32_t usageFlags)
{
    MeshCollisionPhysics* physics = GetMeshCollisionPhysics();
    if (physics == nullptr)
        return;
    // A filled slot is left alone, so building it again needs Release first.
    if ((usageFlags & kMeshUsageTriangleCollision) != 0 && triangleMesh == nullptr)
        triangleMesh = physics->CreatePhysicsMesh(mesh, kPhysicsMeshTriangles, kPhysicsMeshCookingOptions);
    if ((usageFlags & kMeshUsageConvexCollision) != 0 && convexMesh == nullptr)
        convexMesh = physics->CreatePhysicsMesh(mesh, kPhysicsMeshConvex, kPhysicsMeshCookingOptions);
}

void MeshCollisionData::CreateFromBakedBytes(PhysicsMeshKind kind, const uint8_t* bytes, size_t size)
{
    MeshCollisionPhysics* physics = GetMeshCollisionPhysics();
    if (physics == nullptr || size == 0)
        return;
    void*& slot = kind == kPhysicsMeshConvex ? convexMesh : triangleMesh;
    // Empty input has already returned and leaves the old mesh in place; refused bytes leave the
    // slot null.
    ReleaseOne(kind, slot);
    slot = physics->CreatePhysicsMeshFromBytes(kind, bytes, size);
}
