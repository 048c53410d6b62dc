/*
 * Builds physics collision meshes from engine meshes along two paths that share one extraction
 * step. One path cooks into a MemoryStream, whose bytes can later be turned back into a mesh; the
 * other creates the mesh directly through the physics insertion callback. Both use whatever
 * parameters the shared cooker holds at that moment, so callers that need others set them inside a
 * CookingParamsScope. Results travel as void pointers to CookedObject, and the receiver releases
 * them with ReleaseCookedObject. The installed service object gives the mesh code access to the
 * direct and from-bytes paths.
 */
#include "Runtime/Dynamics/CollisionMeshCooking.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/StringEdit.h"
#include "Runtime/Core/StringFormat.h"
#include "Runtime/Dynamics/PhysXSDK.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshCollisionData.h"
#include "Runtime/Graphics/Mesh/RemoveCoincidentVertices.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/GameObjectQueries.h"
#include "Runtime/Objects/ObjectRegistry.h"

namespace
{
// The smallest growth step, so a run of small writes doesn't reallocate each time.
constexpr uint32_t kStreamGrowth = 4096;

Matrix4x4f IdentityMatrix()
{
    Matrix4x4f m;
    m.SetIdentity();
    return m;
}

// Each text is a format string with exactly one %s, which CookMeshToStream fills with the mesh
// name; a new text must keep that. The default also serves a failed cook that left the condition
// at eSUCCESS.
const char* ConvexFailureText(physkit::ConvexMeshCookingResult condition)
{
    switch (condition)
    {
    case physkit::ConvexMeshCookingResult::eZERO_AREA_TEST_FAILED:
        return "Failed to create Convex Mesh from source mesh \"%s\". Couldn't pick 4 vertices that don't form a single zero-area triangle.";
    case physkit::ConvexMeshCookingResult::ePOLYGONS_LIMIT_REACHED:
        return "Failed to create Convex Mesh from source mesh \"%s\". Reached the maximum polygons limit (256). Consider simplifying your mesh.";
    case physkit::ConvexMeshCookingResult::eFAILURE:
        return "Failed to create Convex Mesh from source mesh \"%s\". An internal unspecified error has occured that could mean the Quickhull "
               "algorithm found the input mesh topologically challenging. ";
    default:
        return "Failed to create Convex Mesh from source mesh \"%s\". Unexpected error happened.";
    }
}

// Gathers the instantiating owner's path, the asset path and the mesh name into one error, and
// passes the mesh's instance id along so the error is tied to that mesh.
void PostNotAccessible(Mesh& mesh)
{
    const core::string owner = DescribeHierarchyPath(FindLiveObject(mesh.instantiatingOwner));
    // Players keep no asset paths.
    const core::string assetPath = "Mesh asset path \"\"";
    const core::string name = FormatString("Mesh name \"%s\"", mesh.GetName());
    const core::string description = JoinWithSeparator(JoinWithSeparator(owner, ", ", assetPath), " ", name);
    const core::string text = "CollisionMeshData couldn't be created because the mesh has been marked as non-accessible. " + description;
    ErrorStringObject(text.c_str(), mesh.GetInstanceID());
}

// The collision data of one call, under the temporary label.
struct CollisionMeshData
{
    // The descriptors from Convex and Triangles point into these arrays without copying, so this
    // object must stay alive and unchanged until the cooking call returns.
    dynamic_array<Vector3f> vertices{kMemTempAlloc};
    dynamic_array<uint32_t> indices{kMemTempAlloc};
    dynamic_array<uint32_t> remap{kMemTempAlloc};

    bool Extract(Mesh& mesh, const Matrix4x4f& matrix, int32_t transformMode, bool skipDeduplication)
    {
        if (!ExtractCollisionMeshData(mesh, vertices, indices, remap, skipDeduplication))
            return false;
        // Any nonzero mode applies the matrix; mode 0 ignores it. Merging has already happened by
        // now, so vertices are compared in mesh space, not after the transform.
        if (transformMode != 0)
            for (Vector3f& v : vertices)
                v = matrix.MultiplyPoint3(v);
        return true;
    }
    // Passes points only: the triangles play no part, because eCOMPUTE_CONVEX has the kit work out
    // the hull itself.
    physkit::ConvexMeshDesc Convex() const
    {
        physkit::ConvexMeshDesc desc;
        desc.points = physkit::BoundedData{static_cast<uint32_t>(vertices.size()), sizeof(Vector3f), vertices.data()};
        desc.flags = static_cast<uint16_t>(physkit::ConvexFlag::eCOMPUTE_CONVEX);
        desc.vertexLimit = 255;
        desc.quantizedCount = 255;
        return desc;
    }
    physkit::TriangleMeshDesc Triangles(int32_t transformMode) const
    {
        physkit::TriangleMeshDesc desc;
        desc.points = physkit::BoundedData{static_cast<uint32_t>(vertices.size()), sizeof(Vector3f), vertices.data()};
        // Three indices form one triangle with a stride of 12 bytes, so 36 indices become 12
        // triangles.
        desc.triangles = physkit::BoundedData{static_cast<uint32_t>(indices.size() / 3), 3 * sizeof(uint32_t), indices.data()};
        // Mirroring is handled by the flag alone; the index order stays as extracted.
        desc.flags = (transformMode & kTransformFlipNormals) != 0 ? static_cast<uint16_t>(physkit::MeshFlag::eFLIPNORMALS) : uint16_t(0);
        return desc;
    }
};

// The SDK's cooking parameters for the length of a call, restored after it.
class CookingParamsScope
{
public:
    // The parameters are copied by value, so later setParams calls don't alter what the destructor
    // puts back.
    explicit CookingParamsScope(physkit::Cooking& cooking) : m_Cooking(cooking), m_Saved(cooking.getParams()) {}
    ~CookingParamsScope() { m_Cooking.setParams(m_Saved); }
    CookingParamsScope(const CookingParamsScope&) = delete;
    CookingParamsScope& operator=(const CookingParamsScope&) = delete;
    physkit::CookingParams Saved() const { return m_Saved; }

private:
    physkit::Cooking& m_Cooking;
    physkit::CookingParams m_Saved;
};

// Converts to the CookedObject base before the type is lost. ReleaseCookedObject casts the void
// pointer back to exactly that base, so a pointer to the derived mesh must not be stored directly.
void* AsCooked(physkit::CookedObject* object)
{
    return object;
}

// Adapts the mesh code's service interface to the functions below. Any kind other than
// kPhysicsMeshConvex is built as a triangle mesh.
class MeshCollisionCooking final : public MeshCollisionPhysics
{
public:
    void* CreatePhysicsMesh(Mesh& mesh, PhysicsMeshKind kind, int32_t cookingOptions) override
    {
        // Mode 0 means the identity matrix is never multiplied in.
        return CreatePhysXMeshWithOptions(mesh, kind == kPhysicsMeshConvex, cookingOptions, IdentityMatrix(), 0);
    }
    void* CreatePhysicsMeshFromBytes(PhysicsMeshKind kind, const uint8_t* bytes, size_t size) override
    {
        // The count below is a signed 32-bit value, so a larger size is refused rather than
        // narrowed to a wrong or negative count.
        return size <= size_t(INT32_MAX) ? CreatePhysXMeshFromBytes(kind == kPhysicsMeshConvex, bytes, static_cast<int32_t>(size)) : nullptr;
    }
    void ReleasePhysicsMesh(PhysicsMeshKind, void* physicsMesh) override { ReleaseCookedObject(physicsMesh); }
};

MeshCollisionCooking gMeshCollisionCooking;
// The service that was in place before installation, kept so that it can be put back.
MeshCollisionPhysics* gPreviousMeshCollision = nullptr;
}

// Ownership is decided once, by whether the buffer is null, and steers growth, reading and
// freeing. An owned stream of size 0 allocates nothing until its first write. If the allocation
// fails the size becomes 0, so a later write tries to allocate afresh.
MemoryStream::MemoryStream(uint8_t* buffer, uint32_t size, MemLabelId label)
    : m_Buffer(buffer)
    , m_OwnsBuffer(buffer == nullptr)
    , m_Label(label)
    , m_Size(size)
{
    if (m_OwnsBuffer && size > 0)
    {
        m_Buffer = static_cast<uint8_t*>(ORVAN_MALLOC_ALIGNED(label, size, 16));
        if (m_Buffer == nullptr)
            m_Size = 0;
    }
}

MemoryStream::~MemoryStream()
{
    // A lent buffer stays with its owner; an owned one is freed under the label it was allocated
    // with.
    if (m_OwnsBuffer && m_Buffer != nullptr)
        ORVAN_FREE(m_Label, m_Buffer);
}

// Writes all of count or nothing: a return of 0 for a nonzero count means the stream couldn't
// grow, and the bytes already written are intact.
uint32_t MemoryStream::write(const void* source, uint32_t count)
{
    // The sum is taken in 64 bits so that it can't wrap around.
    if (uint64_t(m_WrittenLength) + count >= m_Size)
    {
        // A lent buffer cannot grow.
        if (!m_OwnsBuffer)
            return 0;
        // From an empty stream, a write of 100 bytes adds 4096 and one of 5000 adds 10000. Either
        // step exceeds count, and the written length never passes the size, so one growth is
        // enough.
        const uint64_t extra = count <= kStreamGrowth ? kStreamGrowth : 2ull * count;
        if (uint64_t(m_Size) + extra > UINT32_MAX)
            return 0;
        // The new block is obtained before the old one is freed, so a failed allocation loses
        // nothing.
        auto* grown = static_cast<uint8_t*>(ORVAN_MALLOC_ALIGNED(m_Label, size_t(m_Size + extra), 16));
        if (grown == nullptr)
            return 0;
        if (m_WrittenLength > 0)
            std::memcpy(grown, m_Buffer, m_WrittenLength);
        if (m_Buffer != nullptr)
            ORVAN_FREE(m_Label, m_Buffer);
        m_Buffer = grown;
        m_Size += static_cast<uint32_t>(extra);
    }
    if (count > 0)
        std::memcpy(m_Buffer + m_WrittenLength, source, count);
    m_WrittenLength += count;
    return count;
}

// Reading has its own position, apart from the write position, and may return less than asked. A
// lent buffer of 10 bytes read 8 at a time yields 8, then 2, then 0.
uint32_t MemoryStream::read(void* destination, uint32_t count)
{
    const uint32_t end = m_OwnsBuffer ? m_WrittenLength : m_Size;
    const uint32_t available = m_ReadPosition < end ? end - m_ReadPosition : 0;
    const uint32_t n = std::min(count, available);
    if (n > 0)
        std::memcpy(destination, m_Buffer + m_ReadPosition, n);
    m_ReadPosition += n;
    return n;
}

bool ExtractCollisionMeshData(Mesh& mesh, dynamic_array<Vector3f>& vertices, dynamic_array<uint32_t>& indices, dynamic_array<uint32_t>& remap,
    bool skipDeduplication)
{
    const uint32_t vertexCount = mesh.GetSharedMeshData().vertexData.GetVertexCount();
    // Tested before readability, so an empty mesh fails without an error even when it isn't
    // readable.
    if (vertexCount == 0)
        return false;
    if (!mesh.m_IsReadable)
    {
        PostNotAccessible(mesh);
        return false;
    }
    dynamic_array<uint8_t> positions(kMemTempAlloc);
    mesh.GetChannelValues(kShaderChannelVertex, VertexChannelFormat{kVertexFormatFloat, 3}, positions);
    // The channel must hold at least 12 bytes per vertex before the copy below, which would
    // otherwise read past its end.
    if (positions.size() < size_t(vertexCount) * sizeof(Vector3f) || !vertices.resize_uninitialized(vertexCount))
        return false;
    std::memcpy(vertices.data(), positions.data(), size_t(vertexCount) * sizeof(Vector3f));
    indices.clear();
    mesh.GetTriangles(indices);
    // Merging changes vertices and indices together. When it is skipped, remap is left as the
    // caller passed it.
    if (!skipDeduplication)
        RemoveCoincidentVertices(vertices, indices, remap);
    return true;
}

bool CookMeshToStream(Mesh& mesh, bool convex, const Matrix4x4f& matrix, int32_t transformMode, physkit::OutputStream& stream)
{
    physkit::Cooking* cooking = GetPhysXSDK().cooking;
    CollisionMeshData data;
    // The cooker is checked first, so without one the mesh isn't extracted and no readability
    // error is posted. Coincident vertices are always merged on this path.
    if (cooking == nullptr || !data.Extract(mesh, matrix, transformMode, false))
        return false;
    if (!convex)
        return cooking->cookTriangleMesh(data.Triangles(transformMode), stream);
    // Starts as eSUCCESS so that it has a defined value if the cooker fails without setting it.
    physkit::ConvexMeshCookingResult condition = physkit::ConvexMeshCookingResult::eSUCCESS;
    if (cooking->cookConvexMesh(data.Convex(), stream, &condition))
        return true;
    ErrorStringObject(FormatString(ConvexFailureText(condition), mesh.GetName()).c_str(), mesh.GetInstanceID());
    return false;
}

// Skips the byte stream: the kit builds the mesh and hands it to the physics object through the
// insertion callback. Both the cooker and the physics object must therefore exist. An unreadable
// mesh is reported during extraction, while a failed creation shows only as null.
void* CreatePhysXMesh(Mesh& mesh, bool convex, const Matrix4x4f& matrix, int32_t transformMode, bool skipDeduplication)
{
    PhysXSDK& sdk = GetPhysXSDK();
    CollisionMeshData data;
    if (sdk.cooking == nullptr || sdk.physics == nullptr || !data.Extract(mesh, matrix, transformMode, skipDeduplication))
        return nullptr;
    physkit::PhysicsInsertionCallback& insertion = sdk.physics->getPhysicsInsertionCallback();
    if (convex)
        if (physkit::ConvexMesh* made = sdk.cooking->createConvexMesh(data.Convex(), insertion))
            return AsCooked(made);
    if (!convex)
        if (physkit::TriangleMesh* made = sdk.cooking->createTriangleMesh(data.Triangles(transformMode), insertion))
            return AsCooked(made);
    return nullptr;
}

void* CreatePhysXMeshWithOptions(Mesh& mesh, bool convex, int32_t cookingOptions, const Matrix4x4f& matrix, int32_t transformMode)
{
    physkit::Cooking* cooking = GetPhysXSDK().cooking;
    if (cooking == nullptr)
        return nullptr;
    // The scope ends after the return expression has been evaluated, so the mesh is created under
    // the changed parameters and the shared cooker gets its old ones back on success and failure
    // alike.
    CookingParamsScope scope(*cooking);
    physkit::CookingParams params = scope.Saved();
    params.meshCookingHint = (cookingOptions & kCookForSimulation) != 0 ? physkit::MeshCookingHint::eSIM_PERFORMANCE
                                                                        : physkit::MeshCookingHint::eCOOKING_PERFORMANCE;
    // The kit's bit disables cleaning, so the option works in reverse: asking for a clean mesh
    // clears the bit and leaving the option out sets it.
    if ((cookingOptions & kCookCleanMesh) != 0)
        params.meshPreprocessParams &= ~physkit::kMeshPreprocessDisableCleanMesh;
    else
        params.meshPreprocessParams |= physkit::kMeshPreprocessDisableCleanMesh;
    cooking->setParams(params);
    return CreatePhysXMesh(mesh, convex, matrix, transformMode, (cookingOptions & kCookKeepCoincidentVertices) != 0);
}

void CookMeshToBytes(Mesh& mesh, bool convex, dynamic_array<uint8_t>& bytes)
{
    physkit::Cooking* cooking = GetPhysXSDK().cooking;
    if (cooking == nullptr)
    {
        bytes.clear_dealloc();
        return;
    }
    CookingParamsScope scope(*cooking);
    physkit::CookingParams params = scope.Saved();
    params.targetPlatform = physkit::CookingPlatform::ePC;
    cooking->setParams(params);
    // Starts without a buffer and grows as the cooker writes, since the cooked size isn't known
    // beforehand.
    MemoryStream stream(nullptr, 0, kMemTempAlloc);
    // The array is sized only after cooking has succeeded, because the written length is final
    // only then.
    if (!CookMeshToStream(mesh, convex, IdentityMatrix(), 0, stream) || !bytes.resize_uninitialized(stream.GetWrittenLength()))
    {
        bytes.clear_dealloc();
        return;
    }
    if (stream.GetWrittenLength() > 0)
        std::memcpy(bytes.data(), stream.GetBuffer(), stream.GetWrittenLength());
}

void* CreatePhysXMeshFromBytes(bool convex, const void* bytes, int32_t count)
{
    physkit::Physics* physics = GetPxPhysics();
    // A count from data that is not positive names no bytes.
    if (physics == nullptr || bytes == nullptr || count <= 0)
        return nullptr;
    // The stream borrows the caller's bytes, so they aren't copied or freed here. The const cast
    // is there because the constructor takes a writable pointer; the stream is handed on only to
    // be read.
    MemoryStream stream(static_cast<uint8_t*>(const_cast<void*>(bytes)), static_cast<uint32_t>(count), kMemPhysics);
    if (convex)
    {
        physkit::ConvexMesh* mesh = physics->createConvexMesh(stream);
        return mesh != nullptr ? AsCooked(mesh) : nullptr;
    }
    physkit::TriangleMesh* mesh = physics->createTriangleMesh(stream);
    return mesh != nullptr ? AsCooked(mesh) : nullptr;
}

// The description must really point to a physkit::HeightFieldDesc, as the cast can't check it. The
// caller releases the result with ReleaseCookedObject.
void* CreateHeightField(const void* description)
{
    PhysXSDK& sdk = GetPhysXSDK();
    if (description == nullptr || sdk.cooking == nullptr || sdk.physics == nullptr)
        return nullptr;
    physkit::HeightField* field =
        sdk.cooking->createHeightField(*static_cast<const physkit::HeightFieldDesc*>(description), sdk.physics->getPhysicsInsertionCallback());
    return field != nullptr ? AsCooked(field) : nullptr;
}

void ReleaseCookedObject(void* object)
{
    if (object != nullptr)
        static_cast<physkit::CookedObject*>(object)->release();
}

void CreateFastCooker(physkit::Cooking*& cooking, physkit::Foundation* foundation)
{
    // Cleared before the check, so the caller never keeps a stale cooker when the foundation is
    // missing.
    cooking = nullptr;
    if (foundation == nullptr)
    {
        WarningString("Could not initialize FastCooker because PxFoundation is null.");
        return;
    }
    physkit::CookingParams params{physkit::TolerancesScale{1.0f, 1000.0f, 10.0f}};
    params.targetPlatform = physkit::CookingPlatform::eXENON;
    params.skinWidth = 0.025f;
    params.areaTestEpsilon = 0.06f;
    params.planeTolerance = 0.0007f;
    params.convexMeshCookingType = physkit::ConvexMeshCookingType::eQUICKHULL;
    params.suppressTriangleMeshRemapTable = false;
    params.buildTriangleAdjacencies = false;
    params.buildGPUData = false;
    // With no bits set, kMeshPreprocessDisableCleanMesh is clear as well, so mesh cleaning starts
    // out enabled.
    params.meshPreprocessParams = 0;
    params.meshCookingHint = physkit::MeshCookingHint::eCOOKING_PERFORMANCE;
    params.meshSizePerformanceTradeOff = 0.55f;
    params.meshWeldTolerance = 0.0f;
    params.midphase = physkit::MeshMidPhase::eDEFAULT;
    params.gaussMapLimit = 32;
    cooking = physkit::CreateCooking(physkit::kPhysicsVersion, *foundation, params);
}

// Takes the address of the caller's pointer so that it can be nulled after release, which makes a
// second call harmless.
void ReleaseCooker(physkit::Cooking** cooking)
{
    if (cooking == nullptr || *cooking == nullptr)
        return;
    (*cooking)->release();
    *cooking = nullptr;
}

// Only one predecessor is remembered, so each install needs its uninstall before the next install.
void InstallMeshCollisionCooking()
{
    gPreviousMeshCollision = SetMeshCollisionPhysics(&gMeshCollisionCooking);
}

void UninstallMeshCollisionCooking()
{
    // The predecessor goes back only while this service is still the current one, so a service
    // installed later isn't replaced.
    if (GetMeshCollisionPhysics() == &gMeshCollisionCooking)
        SetMeshCollisionPhysics(gPreviousMeshCollision);
    gPreviousMeshCollision = nullptr;
}
