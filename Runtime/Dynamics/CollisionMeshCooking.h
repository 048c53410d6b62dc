#pragma once
// Meshes turned into the physics kit's collision meshes: the triangle data extracted (optionally merged and
// transformed), cooked to bytes or created directly, meshes read back from cooked bytes, height fields, the byte
// stream cooking writes into, the physics settings' fast cooker, and the services the mesh code calls to build and
// release the physics meshes its usage flags ask for.
#include <cstdint>

#include "Kits/PhysicsKit/PhysicsKitExtensions.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Memory/MemLabel.h"

class Mesh;

// The cooking options: 0x2 cook for simulation speed (else for cooking speed), 0x4 clean the mesh, 0x8 keep
// exactly coincident vertices apart.
inline constexpr int32_t kCookForSimulation = 0x2;
inline constexpr int32_t kCookCleanMesh = 0x4;
inline constexpr int32_t kCookKeepCoincidentVertices = 0x8;
// Transform mode bit: the matrix mirrors, so the triangle mesh flips its normals.
inline constexpr int32_t kTransformFlipNormals = 0x4;

// Reads from and writes into one buffer: its own (grown by at least 4096 bytes at a time, twice a large write) or
// one it was given and does not own.
class MemoryStream final : public physkit::OutputStream, public physkit::InputStream
{
public:
    // A null buffer: size bytes of its own under the label; else the given bytes, not owned.
    MemoryStream(uint8_t* buffer, uint32_t size, MemLabelId label);
    ~MemoryStream() override;
    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;

    uint32_t write(const void* source, uint32_t count) override;
    // An owned stream reads no further than what was written; a lent one no further than its size.
    uint32_t read(void* destination, uint32_t count) override;

    const uint8_t* GetBuffer() const { return m_Buffer; }
    uint32_t GetWrittenLength() const { return m_WrittenLength; }
    uint32_t GetSize() const { return m_Size; }

private:
    uint8_t* m_Buffer;
    bool m_OwnsBuffer;
    MemLabelId m_Label;
    uint32_t m_ReadPosition = 0;
    uint32_t m_WrittenLength = 0;
    uint32_t m_Size;
};

// The mesh's positions and all sub-meshes' triangles; coincident vertices merged unless skipped. False without
// vertices (silently) or when the mesh is not readable (logged with the mesh).
bool ExtractCollisionMeshData(Mesh& mesh, dynamic_array<Vector3f>& vertices, dynamic_array<uint32_t>& indices, dynamic_array<uint32_t>& remap,
    bool skipDeduplication);
// Cooks into the stream; a convex failure is logged with the mesh's name.
bool CookMeshToStream(Mesh& mesh, bool convex, const Matrix4x4f& matrix, int32_t transformMode, physkit::OutputStream& stream);
// The kit's ConvexMesh or TriangleMesh as a cooked object, or null; nothing logged.
void* CreatePhysXMesh(Mesh& mesh, bool convex, const Matrix4x4f& matrix, int32_t transformMode, bool skipDeduplication);
// As CreatePhysXMesh with the cooking parameters the options ask for, restored afterwards.
void* CreatePhysXMeshWithOptions(Mesh& mesh, bool convex, int32_t cookingOptions, const Matrix4x4f& matrix, int32_t transformMode);
// The cooked bytes, or the array emptied and freed on failure.
void CookMeshToBytes(Mesh& mesh, bool convex, dynamic_array<uint8_t>& bytes);
// Null for a count that is not positive or bytes the kit refuses.
void* CreatePhysXMeshFromBytes(bool convex, const void* bytes, int32_t count);
// A kit height field from a physkit::HeightFieldDesc, or null.
void* CreateHeightField(const void* description);
// Releases a cooked object these functions made; null is ignored.
void ReleaseCookedObject(void* object);

// Null with a warning without a foundation.
void CreateFastCooker(physkit::Cooking*& cooking, physkit::Foundation* foundation);
void ReleaseCooker(physkit::Cooking** cooking);

// The mesh code's physics services, from the module's start to its stop.
void InstallMeshCollisionCooking();
void UninstallMeshCollisionCooking();
