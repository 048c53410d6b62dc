#pragma once
// Cooked collision geometry: byte streams, the reference-counted convex mesh, triangle mesh and height field, and
// the descriptions cooking reads. The cooked format is the kit's own (magic, version, kind, counts, then the
// arrays, little-endian) and is validated on every read.
#include <atomic>
#include <cstdint>

#include "Kits/PhysicsKit/PhysicsKit.h"

namespace physkit
{
class InputStream
{
public:
    virtual ~InputStream() = default;
    // Copies up to count bytes; the number copied.
    virtual uint32_t read(void* destination, uint32_t count) = 0;
};

class OutputStream
{
public:
    virtual ~OutputStream() = default;
    // The number of bytes taken.
    virtual uint32_t write(const void* source, uint32_t count) = 0;
};

// Made with one reference; release gives one back, and the last frees the object.
class CookedObject
{
public:
    void release();
    void acquireReference() { m_References.fetch_add(1, std::memory_order_relaxed); }
    uint32_t getReferenceCount() const { return m_References.load(std::memory_order_relaxed); }
    GeometryType getKind() const { return m_Kind; }

protected:
    CookedObject(Foundation& foundation, GeometryType kind) : m_Foundation(foundation), m_Kind(kind) {}
    virtual ~CookedObject() = default;
    Foundation& m_Foundation;

private:
    std::atomic<uint32_t> m_References{1};
    GeometryType m_Kind;
};

class ConvexMesh final : public CookedObject
{
public:
    uint32_t getNbVertices() const { return m_VertexCount; }
    const Vec3* getVertices() const { return m_Vertices; }
    uint32_t getNbPolygons() const { return m_PolygonCount; }

private:
    friend class Physics;
    friend struct CookedMeshes;
    ConvexMesh(Foundation& foundation) : CookedObject(foundation, GeometryType::eCONVEXMESH) {}
    ~ConvexMesh() override;
    Vec3* m_Vertices = nullptr;
    uint32_t m_VertexCount = 0;
    uint32_t m_PolygonCount = 0;
};

class TriangleMesh final : public CookedObject
{
public:
    uint32_t getNbVertices() const { return m_VertexCount; }
    const Vec3* getVertices() const { return m_Vertices; }
    uint32_t getNbTriangles() const { return m_TriangleCount; }
    // Three indices per triangle, wound the other way when the mesh was cooked with flipped normals.
    const uint32_t* getTriangles() const { return m_Triangles; }
    // For each triangle, the source triangle it came from; null when cooking left the table out.
    const uint32_t* getTrianglesRemap() const { return m_Remap; }

private:
    friend class Physics;
    friend struct CookedMeshes;
    TriangleMesh(Foundation& foundation) : CookedObject(foundation, GeometryType::eTRIANGLEMESH) {}
    ~TriangleMesh() override;
    Vec3* m_Vertices = nullptr;
    uint32_t* m_Triangles = nullptr;
    uint32_t* m_Remap = nullptr;
    uint32_t m_VertexCount = 0;
    uint32_t m_TriangleCount = 0;
};

struct HeightFieldSample
{
    int16_t height = 0;
    uint8_t materialIndex0 = 0;
    uint8_t materialIndex1 = 0;
};

class HeightField final : public CookedObject
{
public:
    uint32_t getNbRows() const { return m_Rows; }
    uint32_t getNbColumns() const { return m_Columns; }
    // 0 outside the grid.
    float getHeight(uint32_t row, uint32_t column) const;

private:
    friend struct CookedMeshes;
    HeightField(Foundation& foundation) : CookedObject(foundation, GeometryType::eHEIGHTFIELD) {}
    ~HeightField() override;
    HeightFieldSample* m_Samples = nullptr;
    uint32_t m_Rows = 0;
    uint32_t m_Columns = 0;
};

struct BoundedData
{
    uint32_t count = 0;
    uint32_t stride = 0;
    const void* data = nullptr;
};

enum class ConvexFlag : uint16_t
{
    eCOMPUTE_CONVEX = 1 << 0,
};

struct ConvexMeshDesc
{
    BoundedData points;
    uint16_t flags = 0;
    uint16_t vertexLimit = 255;
    uint16_t quantizedCount = 255;
};

enum class MeshFlag : uint16_t
{
    eFLIPNORMALS = 1 << 0,
};

struct TriangleMeshDesc
{
    BoundedData points;
    // Three uint32 indices per element.
    BoundedData triangles;
    uint16_t flags = 0;
};

struct HeightFieldDesc
{
    uint32_t nbRows = 0;
    uint32_t nbColumns = 0;
    // nbRows x nbColumns HeightFieldSample records, row by row.
    BoundedData samples;
};

enum class ConvexMeshCookingResult : int
{
    eSUCCESS = 0,
    // No four points span a volume (fewer than four, or all on a line or a plane).
    eZERO_AREA_TEST_FAILED = 1,
    // The hull has more than 256 polygons.
    ePOLYGONS_LIMIT_REACHED = 2,
    eFAILURE = 3,
};

// The cooking parameters' mesh preprocessing bits.
inline constexpr uint32_t kMeshPreprocessDisableCleanMesh = 1u << 1;
inline constexpr uint32_t kConvexPolygonLimit = 256;
}
