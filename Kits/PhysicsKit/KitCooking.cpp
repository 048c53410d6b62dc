// Mesh cooking: convex hulls (Bullet's hull computer over the points), cleaned triangle meshes with their remap
// table, height fields, and the kit's cooked format written and read back with every length checked.
#include <LinearMath/btConvexHullComputer.h>

#include <cmath>
#include <cstring>
#include <new>

#include "Kits/PhysicsKit/KitContacts.h"
#include "Kits/PhysicsKit/PhysicsKitExtensions.h"

namespace physkit
{
using detail::KitAllocator;
using detail::KitVector;

namespace
{
constexpr uint32_t kCookedMagic = 0x4D43504Fu; // "OPCM"
constexpr uint32_t kCookedVersion = 1;
constexpr uint32_t kMaxCookedCount = 1u << 24;
constexpr uint32_t kHasRemap = 1u << 0;

struct CookedHeader
{
    uint32_t magic;
    uint32_t version;
    uint32_t kind;
    uint32_t vertexCount;
    // Polygons of a convex mesh, triangles of a triangle mesh.
    uint32_t elementCount;
    uint32_t flags;
};
static_assert(sizeof(CookedHeader) == 24);

bool WriteAll(OutputStream& stream, const void* data, size_t bytes)
{
    return bytes == 0 || stream.write(data, static_cast<uint32_t>(bytes)) == bytes;
}

bool ReadAll(InputStream& stream, void* data, size_t bytes)
{
    return bytes == 0 || stream.read(data, static_cast<uint32_t>(bytes)) == bytes;
}

Vec3 PointAt(const BoundedData& points, uint32_t i)
{
    const auto* at = static_cast<const uint8_t*>(points.data) + static_cast<size_t>(i) * points.stride;
    Vec3 p;
    std::memcpy(&p, at, sizeof(Vec3));
    return p;
}

bool ValidPoints(const BoundedData& points)
{
    return points.data != nullptr && points.count > 0 && points.count <= kMaxCookedCount && points.stride >= sizeof(Vec3);
}

Vec3 Sub(const Vec3& a, const Vec3& b)
{
    return Vec3(a.x - b.x, a.y - b.y, a.z - b.z);
}
Vec3 Cross(const Vec3& a, const Vec3& b)
{
    return Vec3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
float Dot(const Vec3& a, const Vec3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
float LengthSquared(const Vec3& a)
{
    return Dot(a, a);
}

// Whether four of the points span a volume: the farthest pair, the point farthest from their line, and the point
// farthest from that plane, each against a tolerance relative to the points' extent.
bool SpansVolume(const KitVector<Vec3>& p)
{
    if (p.size() < 4)
        return false;
    size_t a = 0, b = 0;
    float best = 0.0f;
    for (size_t i = 1; i < p.size(); ++i)
        if (const float d = LengthSquared(Sub(p[i], p[0])); d > best)
            best = d, b = i;
    const float extent = std::sqrt(best);
    if (!(extent > 0.0f) || !std::isfinite(extent))
        return false;
    const float tolerance = 1e-5f * extent;
    const Vec3 ab = Sub(p[b], p[a]);
    size_t c = 0;
    best = 0.0f;
    for (size_t i = 0; i < p.size(); ++i)
        if (const float d = LengthSquared(Cross(ab, Sub(p[i], p[a]))); d > best)
            best = d, c = i;
    if (!(std::sqrt(best) > tolerance * extent))
        return false;
    const Vec3 normal = Cross(ab, Sub(p[c], p[a]));
    const float normalLength = std::sqrt(LengthSquared(normal));
    for (size_t i = 0; i < p.size(); ++i)
        if (std::fabs(Dot(normal, Sub(p[i], p[a]))) / normalLength > tolerance)
            return true;
    return false;
}

template<class T>
T* KitArray(Foundation& foundation, size_t count, const char* name)
{
    return count > 0 ? static_cast<T*>(foundation.allocate(count * sizeof(T), name, __FILE__, __LINE__)) : nullptr;
}

// A stream over bytes already in memory, for cooking's direct creation.
class BytesInput final : public InputStream
{
public:
    explicit BytesInput(const KitVector<uint8_t>& bytes) : m_Bytes(bytes) {}
    uint32_t read(void* destination, uint32_t count) override
    {
        const size_t left = m_Bytes.size() - m_Position;
        const size_t n = count < left ? count : left;
        if (n > 0)
            std::memcpy(destination, m_Bytes.data() + m_Position, n);
        m_Position += n;
        return static_cast<uint32_t>(n);
    }

private:
    const KitVector<uint8_t>& m_Bytes;
    size_t m_Position = 0;
};

class BytesOutput final : public OutputStream
{
public:
    explicit BytesOutput(const Foundation& foundation) : bytes(KitAllocator<uint8_t>(foundation)) {}
    uint32_t write(const void* source, uint32_t count) override
    {
        const auto* from = static_cast<const uint8_t*>(source);
        bytes.insert(bytes.end(), from, from + count);
        return count;
    }
    KitVector<uint8_t> bytes;
};
}

// Reads and frees the cooked objects; a friend of each.
struct CookedMeshes
{
    static ConvexMesh* readConvex(Foundation& foundation, const CookedHeader& header, InputStream& stream)
    {
        void* block = foundation.allocate(sizeof(ConvexMesh), "ConvexMesh", __FILE__, __LINE__);
        if (block == nullptr)
            return nullptr;
        auto* mesh = new (block) ConvexMesh(foundation);
        mesh->m_Vertices = KitArray<Vec3>(foundation, header.vertexCount, "ConvexMesh vertices");
        mesh->m_VertexCount = header.vertexCount;
        mesh->m_PolygonCount = header.elementCount;
        if (mesh->m_Vertices == nullptr || !ReadAll(stream, mesh->m_Vertices, header.vertexCount * sizeof(Vec3)))
        {
            mesh->release();
            return nullptr;
        }
        return mesh;
    }
    static TriangleMesh* readTriangles(Foundation& foundation, const CookedHeader& header, InputStream& stream)
    {
        void* block = foundation.allocate(sizeof(TriangleMesh), "TriangleMesh", __FILE__, __LINE__);
        if (block == nullptr)
            return nullptr;
        auto* mesh = new (block) TriangleMesh(foundation);
        mesh->m_VertexCount = header.vertexCount;
        mesh->m_TriangleCount = header.elementCount;
        mesh->m_Vertices = KitArray<Vec3>(foundation, header.vertexCount, "TriangleMesh vertices");
        mesh->m_Triangles = KitArray<uint32_t>(foundation, size_t(header.elementCount) * 3, "TriangleMesh triangles");
        const bool remap = (header.flags & kHasRemap) != 0;
        mesh->m_Remap = remap ? KitArray<uint32_t>(foundation, header.elementCount, "TriangleMesh remap") : nullptr;
        bool ok = mesh->m_Vertices != nullptr && (header.elementCount == 0 || mesh->m_Triangles != nullptr) &&
                  (!remap || header.elementCount == 0 || mesh->m_Remap != nullptr) &&
                  ReadAll(stream, mesh->m_Vertices, header.vertexCount * sizeof(Vec3)) &&
                  ReadAll(stream, mesh->m_Triangles, size_t(header.elementCount) * 3 * sizeof(uint32_t)) &&
                  (!remap || ReadAll(stream, mesh->m_Remap, size_t(header.elementCount) * sizeof(uint32_t)));
        for (uint32_t i = 0; ok && i < header.elementCount * 3; ++i)
            ok = mesh->m_Triangles[i] < header.vertexCount;
        if (!ok)
        {
            mesh->release();
            return nullptr;
        }
        return mesh;
    }
    static HeightField* makeHeightField(Foundation& foundation, const HeightFieldDesc& desc)
    {
        void* block = foundation.allocate(sizeof(HeightField), "HeightField", __FILE__, __LINE__);
        if (block == nullptr)
            return nullptr;
        auto* field = new (block) HeightField(foundation);
        const size_t count = size_t(desc.nbRows) * desc.nbColumns;
        field->m_Samples = KitArray<HeightFieldSample>(foundation, count, "HeightField samples");
        if (field->m_Samples == nullptr)
        {
            field->release();
            return nullptr;
        }
        field->m_Rows = desc.nbRows;
        field->m_Columns = desc.nbColumns;
        for (size_t i = 0; i < count; ++i)
            std::memcpy(&field->m_Samples[i], static_cast<const uint8_t*>(desc.samples.data) + i * desc.samples.stride, sizeof(HeightFieldSample));
        return field;
    }
};

void CookedObject::release()
{
    if (m_References.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    Foundation& foundation = m_Foundation;
    this->~CookedObject();
    foundation.deallocate(this);
}

ConvexMesh::~ConvexMesh()
{
    m_Foundation.deallocate(m_Vertices);
}

TriangleMesh::~TriangleMesh()
{
    m_Foundation.deallocate(m_Vertices);
    m_Foundation.deallocate(m_Triangles);
    m_Foundation.deallocate(m_Remap);
}

HeightField::~HeightField()
{
    m_Foundation.deallocate(m_Samples);
}

float HeightField::getHeight(uint32_t row, uint32_t column) const
{
    return row < m_Rows && column < m_Columns ? float(m_Samples[size_t(row) * m_Columns + column].height) : 0.0f;
}

bool Cooking::cookConvexMesh(const ConvexMeshDesc& desc, OutputStream& stream, ConvexMeshCookingResult* condition) const
{
    auto fail = [condition](ConvexMeshCookingResult result) {
        if (condition != nullptr)
            *condition = result;
        return false;
    };
    if (!ValidPoints(desc.points) || (desc.flags & static_cast<uint16_t>(ConvexFlag::eCOMPUTE_CONVEX)) == 0)
    {
        m_Foundation.error(ErrorCode::eINVALID_PARAMETER, __FILE__, __LINE__, "a convex mesh needs points and the compute-convex flag");
        return fail(ConvexMeshCookingResult::eFAILURE);
    }
    KitVector<Vec3> points{KitAllocator<Vec3>(m_Foundation)};
    points.reserve(desc.points.count);
    for (uint32_t i = 0; i < desc.points.count; ++i)
        points.push_back(PointAt(desc.points, i));
    if (!SpansVolume(points))
        return fail(ConvexMeshCookingResult::eZERO_AREA_TEST_FAILED);
    btConvexHullComputer hull;
    if (hull.compute(&points[0].x, static_cast<int>(sizeof(Vec3)), static_cast<int>(points.size()), 0.0f, 0.0f) < 0.0f || hull.faces.size() < 4)
        return fail(ConvexMeshCookingResult::eFAILURE);
    if (static_cast<uint32_t>(hull.faces.size()) > kConvexPolygonLimit)
        return fail(ConvexMeshCookingResult::ePOLYGONS_LIMIT_REACHED);
    const CookedHeader header{kCookedMagic, kCookedVersion, static_cast<uint32_t>(GeometryType::eCONVEXMESH),
        static_cast<uint32_t>(hull.vertices.size()), static_cast<uint32_t>(hull.faces.size()), 0};
    if (!WriteAll(stream, &header, sizeof(header)))
        return fail(ConvexMeshCookingResult::eFAILURE);
    for (int i = 0; i < hull.vertices.size(); ++i)
    {
        const btVector3& v = hull.vertices[i];
        const Vec3 p(v.x(), v.y(), v.z());
        if (!WriteAll(stream, &p, sizeof(p)))
            return fail(ConvexMeshCookingResult::eFAILURE);
    }
    if (condition != nullptr)
        *condition = ConvexMeshCookingResult::eSUCCESS;
    return true;
}

bool Cooking::cookTriangleMesh(const TriangleMeshDesc& desc, OutputStream& stream) const
{
    if (!ValidPoints(desc.points) || desc.triangles.count > kMaxCookedCount || desc.triangles.stride < 3 * sizeof(uint32_t) ||
        (desc.triangles.count > 0 && desc.triangles.data == nullptr))
    {
        m_Foundation.error(ErrorCode::eINVALID_PARAMETER, __FILE__, __LINE__, "a triangle mesh needs points and 3-index triangles");
        return false;
    }
    const bool clean = (m_Params.meshPreprocessParams & kMeshPreprocessDisableCleanMesh) == 0;
    const bool flip = (desc.flags & static_cast<uint16_t>(MeshFlag::eFLIPNORMALS)) != 0;
    KitVector<uint32_t> triangles{KitAllocator<uint32_t>(m_Foundation)};
    KitVector<uint32_t> remap{KitAllocator<uint32_t>(m_Foundation)};
    triangles.reserve(size_t(desc.triangles.count) * 3);
    for (uint32_t t = 0; t < desc.triangles.count; ++t)
    {
        uint32_t index[3];
        std::memcpy(index, static_cast<const uint8_t*>(desc.triangles.data) + size_t(t) * desc.triangles.stride, sizeof(index));
        if (index[0] >= desc.points.count || index[1] >= desc.points.count || index[2] >= desc.points.count)
        {
            m_Foundation.error(ErrorCode::eINVALID_PARAMETER, __FILE__, __LINE__, "a triangle names a point the mesh does not have");
            return false;
        }
        if (clean)
        {
            const Vec3 a = PointAt(desc.points, index[0]), b = PointAt(desc.points, index[1]), c = PointAt(desc.points, index[2]);
            if (index[0] == index[1] || index[1] == index[2] || index[0] == index[2] || !(LengthSquared(Cross(Sub(b, a), Sub(c, a))) > 0.0f))
                continue;
        }
        triangles.insert(triangles.end(), {index[0], flip ? index[2] : index[1], flip ? index[1] : index[2]});
        remap.push_back(t);
    }
    const bool keepRemap = !m_Params.suppressTriangleMeshRemapTable;
    const uint32_t count = static_cast<uint32_t>(remap.size());
    const CookedHeader header{kCookedMagic, kCookedVersion, static_cast<uint32_t>(GeometryType::eTRIANGLEMESH), desc.points.count, count,
        keepRemap ? kHasRemap : 0u};
    if (!WriteAll(stream, &header, sizeof(header)))
        return false;
    for (uint32_t i = 0; i < desc.points.count; ++i)
    {
        const Vec3 p = PointAt(desc.points, i);
        if (!WriteAll(stream, &p, sizeof(p)))
            return false;
    }
    return WriteAll(stream, triangles.data(), triangles.size() * sizeof(uint32_t)) &&
           (!keepRemap || WriteAll(stream, remap.data(), remap.size() * sizeof(uint32_t)));
}

ConvexMesh* Cooking::createConvexMesh(const ConvexMeshDesc& desc, PhysicsInsertionCallback& insertion, ConvexMeshCookingResult* condition) const
{
    BytesOutput cooked(m_Foundation);
    if (!cookConvexMesh(desc, cooked, condition))
        return nullptr;
    BytesInput input(cooked.bytes);
    return insertion.getPhysics().createConvexMesh(input);
}

TriangleMesh* Cooking::createTriangleMesh(const TriangleMeshDesc& desc, PhysicsInsertionCallback& insertion) const
{
    BytesOutput cooked(m_Foundation);
    if (!cookTriangleMesh(desc, cooked))
        return nullptr;
    BytesInput input(cooked.bytes);
    return insertion.getPhysics().createTriangleMesh(input);
}

HeightField* Cooking::createHeightField(const HeightFieldDesc& desc, PhysicsInsertionCallback& insertion) const
{
    if (desc.nbRows < 2 || desc.nbColumns < 2 || size_t(desc.nbRows) * desc.nbColumns > kMaxCookedCount || desc.samples.data == nullptr ||
        desc.samples.stride < sizeof(HeightFieldSample))
    {
        m_Foundation.error(ErrorCode::eINVALID_PARAMETER, __FILE__, __LINE__, "a height field needs at least 2 x 2 samples");
        return nullptr;
    }
    return CookedMeshes::makeHeightField(insertion.getPhysics().getFoundation(), desc);
}

namespace
{
// The header of a cooked object of the kind; false, reported, for anything else.
bool ReadHeader(Foundation& foundation, InputStream& stream, GeometryType kind, CookedHeader& header)
{
    const bool ok = ReadAll(stream, &header, sizeof(header)) && header.magic == kCookedMagic && header.version == kCookedVersion &&
                    header.kind == static_cast<uint32_t>(kind) && header.vertexCount > 0 && header.vertexCount <= kMaxCookedCount &&
                    header.elementCount <= kMaxCookedCount;
    if (!ok)
        foundation.error(ErrorCode::eINVALID_PARAMETER, __FILE__, __LINE__, "the stream holds no mesh this kit cooked, or a damaged one");
    return ok;
}
}

ConvexMesh* Physics::createConvexMesh(InputStream& stream)
{
    CookedHeader header;
    if (!ReadHeader(m_Foundation, stream, GeometryType::eCONVEXMESH, header))
        return nullptr;
    ConvexMesh* mesh = header.elementCount <= kConvexPolygonLimit ? CookedMeshes::readConvex(m_Foundation, header, stream) : nullptr;
    if (mesh == nullptr)
        m_Foundation.error(ErrorCode::eINVALID_PARAMETER, __FILE__, __LINE__, "the convex mesh's data is short or damaged");
    return mesh;
}

TriangleMesh* Physics::createTriangleMesh(InputStream& stream)
{
    CookedHeader header;
    if (!ReadHeader(m_Foundation, stream, GeometryType::eTRIANGLEMESH, header))
        return nullptr;
    TriangleMesh* mesh = CookedMeshes::readTriangles(m_Foundation, header, stream);
    if (mesh == nullptr)
        m_Foundation.error(ErrorCode::eINVALID_PARAMETER, __FILE__, __LINE__, "the triangle mesh's data is short or damaged");
    return mesh;
}
}
