// The stored form of a mesh (class version 9), binary and type tree. A mesh with a compression
// level stores its geometry in the packed vectors and decompresses it when read.
#include <algorithm>
#include <cstring>
#include <utility>

#include "Runtime/Serialize/CoreTypes/ConvertingArrayRead.h"
#include "Runtime/Core/StoredCountCheck.h"
#include "Runtime/Core/StringFormat.h"
#include "Runtime/Graphics/Mesh/CompressedMesh.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshConvertingRead.h"
#include "Runtime/Graphics/Mesh/SubMeshTransfer.h"
#include "Runtime/Graphics/Mesh/VertexDataTransfer.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/MathTypeTransfers.h"
#include "Runtime/Serialize/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"

namespace
{
// Moves a mesh between memory and its stored fields. TransferWrite and TransferRead go by
// position, so their order of fields and paddings has to agree, and TransferTypeTree declares that
// same order with names. TransferConvertingRead looks fields up by name instead and turns older
// versions into the present form. The templates and the packed vector table are shared between
// these paths to keep them in step. A compressed mesh is stored with empty index and vertex data,
// which Decompress refills on load; both readers then check the submeshes and discard what was
// derived from the old data.
constexpr size_t kMeshStoredMatrixBytes = 64;
// vertex, normal, tangent, index.
constexpr size_t kStoredBlendShapeVertexBytes = 40;
// Two 32-bit values, two one-byte flags and the padding to a multiple of four: 4 + 4 + 1 + 1 + 2 =
// 12.
constexpr size_t kStoredBlendShapeBytes = 12;
// The least a channel can take: the 4-byte length of an empty name plus three 4-byte values.
// Longer names take more, so this serves as a lower bound for checking a count, not as a record
// size.
constexpr size_t kStoredBlendChannelBytes = 16;

// Three vectors of 12 bytes and a 4-byte index keep each record a multiple of four, so no padding
// is needed between records.
template<class TTransfer>
void TransferBlendShapeVertex(TTransfer& transfer, BlendShapeVertex& v)
{
    TransferSubMeshVector3(transfer, v.vertex);
    TransferSubMeshVector3(transfer, v.normal);
    TransferSubMeshVector3(transfer, v.tangent);
    transfer.Transfer(v.index, "index");
}

// Used by the writer, the stream reader and the type tree, so the padding after the two flags is
// declared just as it is stored. The converting read names these fields itself and has to be
// changed along with this.
template<class TTransfer>
void TransferBlendShape(TTransfer& transfer, MeshBlendShape& shape)
{
    transfer.Transfer(shape.firstVertex, "firstVertex");
    transfer.Transfer(shape.vertexCount, "vertexCount");
    transfer.Transfer(shape.hasNormals, "hasNormals");
    transfer.Transfer(shape.hasTangents, "hasTangents");
    transfer.Align();
}

// The part of a channel after its name. Callers transfer the name first, because the type tree
// declares it through TransferStringField while the others use a plain Transfer.
template<class TTransfer>
void TransferBlendChannelValues(TTransfer& transfer, MeshBlendShapeChannel& channel)
{
    transfer.Transfer(channel.nameHash, "nameHash");
    transfer.Transfer(channel.frameIndex, "frameIndex");
    transfer.Transfer(channel.frameCount, "frameCount");
}

// Each of the first three arrays is a 32-bit count followed by its records, in the order
// ReadBlendShapes expects. An empty array still stores its zero count, so the fields after it keep
// their places.
void WriteBlendShapes(StreamWriteTransfer& transfer, BlendShapeData& shapes)
{
    transfer.WriteInt32(int32_t(shapes.vertices.size()));
    for (BlendShapeVertex& v : shapes.vertices)
        TransferBlendShapeVertex(transfer, v);
    transfer.Align();
    transfer.WriteInt32(int32_t(shapes.shapes.size()));
    for (MeshBlendShape& shape : shapes.shapes)
        TransferBlendShape(transfer, shape);
    transfer.Align();
    transfer.WriteInt32(int32_t(shapes.channels.size()));
    for (MeshBlendShapeChannel& channel : shapes.channels)
    {
        transfer.Transfer(channel.name, "name");
        transfer.Align();
        TransferBlendChannelValues(transfer, channel);
    }
    transfer.Align();
    transfer.Transfer(shapes.fullWeights, "fullWeights");
}

// Gives callers a count that was checked with the smallest stored element size before they resize
// an array by it. When the read itself fails, the check does not run. On false the caller has to
// stop, as the position of the next field is no longer known.
bool ReadStoredCount(StreamReadTransfer& transfer, size_t elementBytes, int32_t& count)
{
    return transfer.ReadInt32(count) && CheckStoredCount(transfer, count, elementBytes);
}

// The counterpart of WriteBlendShapes. False means that a count was refused or the stream failed;
// arrays read before that point stay filled, and the caller must not go on reading.
bool ReadBlendShapes(StreamReadTransfer& transfer, BlendShapeData& shapes)
{
    int32_t count = 0;
    if (!ReadStoredCount(transfer, kStoredBlendShapeVertexBytes, count))
        return false;
    shapes.vertices.resize_initialized(size_t(count));
    for (BlendShapeVertex& v : shapes.vertices)
        TransferBlendShapeVertex(transfer, v);
    transfer.Align();
    if (!ReadStoredCount(transfer, kStoredBlendShapeBytes, count))
        return false;
    shapes.shapes.resize_initialized(size_t(count));
    for (MeshBlendShape& shape : shapes.shapes)
        TransferBlendShape(transfer, shape);
    transfer.Align();
    if (!ReadStoredCount(transfer, kStoredBlendChannelBytes, count))
        return false;
    // Assigning replaces each element with a default one, so no name from an earlier read is left
    // behind.
    shapes.channels.assign(size_t(count), MeshBlendShapeChannel{});
    for (MeshBlendShapeChannel& channel : shapes.channels)
    {
        transfer.Transfer(channel.name, "name");
        TransferBlendChannelValues(transfer, channel);
        // Tested after each channel because a name carries its own length: one bad length would
        // misplace the channels that follow it.
        if (transfer.HadError())
            return false;
    }
    transfer.Align();
    transfer.Transfer(shapes.fullWeights, "fullWeights");
    return !transfer.HadError();
}

// A packed vector: float form {items, range, start, bytes, bit size}, integer form {items, bytes,
// bit size}; the same code reads and writes.
template<class TTransfer>
void TransferPackedVector(TTransfer& transfer, PackedBitVector& vector, bool floatForm)
{
    transfer.Transfer(vector.m_NumItems, "m_NumItems");
    // Range and start are in the stream for the float form alone. A wrong flag would shift
    // everything after this vector by 8 bytes.
    if (floatForm)
    {
        transfer.Transfer(vector.m_Range, "m_Range");
        transfer.Transfer(vector.m_Start, "m_Start");
    }
    transfer.Transfer(vector.m_Data, "m_Data");
    // The byte array can end at any position and the bit size is a single byte, so both are padded
    // before the next field.
    transfer.Align();
    transfer.Transfer(vector.m_BitSize, "m_BitSize");
    transfer.Align();
}

// The stored order of the compressed geometry's vectors, which differs from the declaration order.
struct StoredPackedVector
{
    // A pointer to member lets one constant table serve whichever CompressedMesh is passed in; the
    // type tree needs just the name and the form.
    PackedBitVector CompressedMesh::*member;
    const char* name;
    bool floatForm;
};
// The stream transfers and the type tree walk the rows in this order, so moving a row changes the
// stored layout. The converting read finds the vectors by name and does not depend on the order.
constexpr StoredPackedVector kCompressedVectors[10] = {
    {&CompressedMesh::m_Vertices, "m_Vertices", true},
    {&CompressedMesh::m_UV, "m_UV", true},
    {&CompressedMesh::m_Normals, "m_Normals", true},
    {&CompressedMesh::m_Tangents, "m_Tangents", true},
    {&CompressedMesh::m_Weights, "m_Weights", false},
    {&CompressedMesh::m_NormalSigns, "m_NormalSigns", false},
    {&CompressedMesh::m_TangentSigns, "m_TangentSigns", false},
    {&CompressedMesh::m_FloatColors, "m_FloatColors", true},
    {&CompressedMesh::m_BoneIndices, "m_BoneIndices", false},
    {&CompressedMesh::m_Triangles, "m_Triangles", false},
};

// Reports nothing itself: an error stays recorded in the transfer, and TransferRead tests for it
// before it decompresses.
template<class TTransfer>
void TransferCompressedMesh(TTransfer& transfer, CompressedMesh& compressed)
{
    for (const StoredPackedVector& stored : kCompressedVectors)
        TransferPackedVector(transfer, compressed.*stored.member, stored.floatForm);
    transfer.Transfer(compressed.m_UVInfo, "m_UVInfo");
}

// The converting read takes each field by name; a missing one keeps its value.
void ReadStoredCompressedMesh(ConvertingReadTransfer& transfer, CompressedMesh& compressed)
{
    // An absent field was not opened, so this return skips EndField. A field that was found has to
    // be closed, or the lookups after it would search inside the wrong parent.
    if (transfer.BeginField("m_CompressedMesh", "CompressedMesh", true) == ConvertingReadTransfer::kFieldAbsent)
        return;
    for (const StoredPackedVector& stored : kCompressedVectors)
    {
        if (transfer.BeginField(stored.name, "PackedBitVector", true) == ConvertingReadTransfer::kFieldAbsent)
            continue;
        PackedBitVector& vector = compressed.*stored.member;
        transfer.Transfer(vector.m_NumItems, "m_NumItems");
        if (stored.floatForm)
        {
            transfer.Transfer(vector.m_Range, "m_Range");
            transfer.Transfer(vector.m_Start, "m_Start");
        }
        transfer.Transfer(vector.m_Data, "m_Data");
        transfer.Transfer(vector.m_BitSize, "m_BitSize");
        transfer.EndField();
    }
    transfer.Transfer(compressed.m_UVInfo, "m_UVInfo");
    transfer.EndField();
}

// Declares what TransferPackedVector stores, with the same fields and paddings, and has to change
// together with it. The locals supply types; their values do not matter, which is why one float
// serves both range and start.
void DescribePackedVector(TypeTreeBuilderTransfer& transfer, const char* name, bool floatForm)
{
    uint32_t items = 0;
    float value = 0.0f;
    uint8_t bits = 0;
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    transfer.BeginField(name, "PackedBitVector", nullptr, 0);
    transfer.Transfer(items, "m_NumItems");
    if (floatForm)
    {
        transfer.Transfer(value, "m_Range");
        transfer.Transfer(value, "m_Start");
    }
    transfer.Transfer(bytes, "m_Data");
    transfer.Align();
    transfer.Transfer(bits, "m_BitSize");
    transfer.Align();
    transfer.EndField();
}

}

// Writes the fields by position, without names in the stream, so a field added or moved here needs
// the same change in TransferRead and TransferTypeTree.
void Mesh::TransferWrite(StreamWriteTransfer& transfer)
{
    NamedObject::TransferWrite(transfer);
    SharedMeshData& data = *m_SharedData;
    // A compressed mesh keeps its geometry in the packed vectors only; the option asks for the real data.
    const bool compress = m_MeshCompression != 0 && (transfer.GetFlags() & kTransferDontCompressMesh) == 0;
    // Stays empty when the mesh is not compressed but is written all the same, so that both kinds
    // of mesh have the same sequence of fields.
    CompressedMesh compressed;
    if (compress)
        compressed.Compress(*this, m_MeshCompression);
    transfer.WriteInt32(int32_t(data.m_SubMeshes.size()));
    for (SubMesh& subMesh : data.m_SubMeshes)
        TransferSubMesh(transfer, subMesh);
    transfer.Align();
    WriteBlendShapes(transfer, m_Shapes);
    transfer.WriteInt32(int32_t(data.m_BindPose.size()));
    // The matrices go out as raw memory, 64 bytes each: three bind poses take 4 bytes of count and
    // 192 of data.
    if (!data.m_BindPose.empty())
        transfer.WriteBytes(data.m_BindPose.data(), data.m_BindPose.size() * sizeof(Matrix4x4f));
    transfer.Align();
    transfer.Transfer(m_BoneNameHashes, "m_BoneNameHashes");
    transfer.Transfer(m_RootBoneNameHash, "m_RootBoneNameHash");
    // When the option turns compression off, level 0 is stored, so that a reader takes the real
    // arrays instead of unpacking empty vectors. The mesh's own setting is left alone.
    uint8_t compression = compress ? m_MeshCompression : 0;
    transfer.Transfer(compression, "m_MeshCompression");
    transfer.Transfer(m_IsReadable, "m_IsReadable");
    transfer.Transfer(m_KeepVertices, "m_KeepVertices");
    transfer.Transfer(m_KeepIndices, "m_KeepIndices");
    transfer.Align();
    transfer.Transfer(data.indexFormat, "m_IndexFormat");
    if (compress)
    {
        // Empty arrays fill the places of the index and vertex data: the fields remain, with
        // nothing in them, and the later ones are found where the reader expects them.
        dynamic_array<uint8_t> noIndices(kMemTempAlloc);
        VertexData noVertices(kMemTempAlloc);
        transfer.Transfer(noIndices, "m_IndexBuffer");
        TransferVertexData(transfer, noVertices);
    }
    else
    {
        transfer.Transfer(data.m_IndexBuffer, "m_IndexBuffer");
        TransferVertexData(transfer, data.vertexData);
    }
    transfer.Align();
    TransferCompressedMesh(transfer, compressed);
    TransferSubMeshVector3(transfer, m_LocalAABB.m_Center);
    TransferSubMeshVector3(transfer, m_LocalAABB.m_Extent);
    transfer.Transfer(m_MeshUsageFlags, "m_MeshUsageFlags");
    // Baked physics meshes are never written back.
    transfer.WriteInt32(0);
    transfer.Align();
    // The zero length of the triangle collision mesh, after that of the convex one. TransferRead
    // creates no physics mesh from an empty array.
    transfer.WriteInt32(0);
    transfer.Align();
    transfer.Transfer(m_MeshMetrics[0], "m_MeshMetrics[0]");
    transfer.Transfer(m_MeshMetrics[1], "m_MeshMetrics[1]");
    transfer.Align();
    transfer.Transfer(streamOffset, "offset");
    transfer.Transfer(streamSize, "size");
    transfer.Transfer(streamPath, "path");
}

// Takes the fields back in the order TransferWrite stored them. A failed count, or an error found
// at one of the checks, ends the read, because the position of each field depends on the ones
// before it.
void Mesh::TransferRead(StreamReadTransfer& transfer)
{
    NamedObject::TransferRead(transfer);
    if (transfer.HadError())
        return;
    // Unsharing comes before the reference is taken, since it can replace the block m_SharedData
    // points to. The load then fills this mesh's own block and not one that other meshes use.
    UnshareMeshData();
    SharedMeshData& data = *m_SharedData;
    int32_t count = 0;
    if (!ReadStoredCount(transfer, kStoredSubMeshBytes, count))
        return;
    data.m_SubMeshes.resize_initialized(size_t(count));
    for (SubMesh& subMesh : data.m_SubMeshes)
    {
        // The array may still hold submeshes from an earlier read; the reset gives default values
        // to whatever TransferSubMesh does not set.
        subMesh = SubMesh{};
        TransferSubMesh(transfer, subMesh);
    }
    transfer.Align();
    if (!ReadBlendShapes(transfer, m_Shapes) || !ReadStoredCount(transfer, kMeshStoredMatrixBytes, count))
        return;
    // Left uninitialized because ReadBytes overwrites the whole range straight away.
    data.m_BindPose.resize_uninitialized(size_t(count));
    if (count != 0 && !transfer.ReadBytes(data.m_BindPose.data(), size_t(count) * sizeof(Matrix4x4f)))
        return;
    transfer.Align();
    transfer.Transfer(m_BoneNameHashes, "m_BoneNameHashes");
    transfer.Transfer(m_RootBoneNameHash, "m_RootBoneNameHash");
    transfer.Transfer(m_MeshCompression, "m_MeshCompression");
    transfer.Transfer(m_IsReadable, "m_IsReadable");
    transfer.Transfer(m_KeepVertices, "m_KeepVertices");
    transfer.Transfer(m_KeepIndices, "m_KeepIndices");
    transfer.Align();
    int32_t indexFormat = kMeshIndexFormat16;
    transfer.Transfer(indexFormat, "m_IndexFormat");
    transfer.Transfer(data.m_IndexBuffer, "m_IndexBuffer");
    if (transfer.HadError() || !TransferVertexData(transfer, data.vertexData))
        return;
    transfer.Align();
    // Just the exact 32-bit value selects 32-bit indices; other stored values fall back to 16-bit,
    // so the format is one of the two the code knows.
    data.indexFormat = indexFormat == kMeshIndexFormat32 ? kMeshIndexFormat32 : kMeshIndexFormat16;
    CompressedMesh compressed;
    TransferCompressedMesh(transfer, compressed);
    if (transfer.HadError())
        return;
    // The index and vertex data of a compressed mesh were stored empty, and this step fills them.
    // It waits until the packed vectors have been read without error. The stored bounds are read
    // afterwards, so they are the ones that remain.
    if (m_MeshCompression != 0 && (transfer.GetFlags() & kTransferDontCompressMesh) == 0)
        compressed.Decompress(*this);
    TransferSubMeshVector3(transfer, m_LocalAABB.m_Center);
    TransferSubMeshVector3(transfer, m_LocalAABB.m_Extent);
    transfer.Transfer(m_MeshUsageFlags, "m_MeshUsageFlags");
    dynamic_array<uint8_t> baked(kMemTempAlloc);
    transfer.Transfer(baked, "m_BakedConvexCollisionMesh");
    // An empty array, which is what TransferWrite stores, or a read error creates nothing here.
    if (!transfer.HadError() && !baked.empty())
        m_CollisionData.CreateFromBakedBytes(kPhysicsMeshConvex, baked.data(), baked.size());
    baked.clear_dealloc();
    transfer.Transfer(baked, "m_BakedTriangleCollisionMesh");
    if (!transfer.HadError() && !baked.empty())
        m_CollisionData.CreateFromBakedBytes(kPhysicsMeshTriangles, baked.data(), baked.size());
    transfer.Transfer(m_MeshMetrics[0], "m_MeshMetrics[0]");
    transfer.Transfer(m_MeshMetrics[1], "m_MeshMetrics[1]");
    transfer.Align();
    transfer.Transfer(streamOffset, "offset");
    transfer.Transfer(streamSize, "size");
    transfer.Transfer(streamPath, "path");
    // The closing steps follow the last change to the geometry: the submeshes are checked against
    // the final data, and device buffers, bone weight caches and collision data made from the old
    // data are dropped or marked as changed.
    CheckLoadedSubMeshes();
    DeleteDataBoundBuffers();
    m_SharedData->ClearBoneWeightCaches();
    m_CollisionData.MarkChanged();
    // Assigned rather than combined, so flag bits from before the load are cleared and both
    // buffers are due for upload.
    m_UploadFlags = kMeshVerticesDirty | kMeshIndicesDirty;
}

// Declares the names, types and paddings of the fields that TransferWrite stores. Each container
// gets a function describing one element from a local object, so an empty array is described as
// fully as a filled one.
void Mesh::TransferTypeTree(TypeTreeBuilderTransfer& transfer)
{
    NamedObject::TransferTypeTree(transfer);
    // TransferConvertingRead chooses its branches by the stored version, so a change of layout
    // that it must recognise needs a new version number.
    transfer.SetVersion(kMeshVersion);
    SharedMeshData& data = *m_SharedData;
    transfer.TransferContainer("m_SubMeshes", "vector", &data.m_SubMeshes, 0, [&transfer]() { DescribeSubMesh(transfer); });
    transfer.BeginField("m_Shapes", "BlendShapeData", &m_Shapes, 0);
    transfer.TransferContainer("vertices", "vector", &m_Shapes.vertices, 0, [&transfer]() {
        BlendShapeVertex v;
        transfer.BeginField("data", "BlendShapeVertex", nullptr, 0);
        DescribeSubMeshVector3(transfer, "vertex");
        DescribeSubMeshVector3(transfer, "normal");
        DescribeSubMeshVector3(transfer, "tangent");
        transfer.Transfer(v.index, "index");
        transfer.EndField();
    });
    transfer.TransferContainer("shapes", "vector", &m_Shapes.shapes, 0, [&transfer]() {
        MeshBlendShape shape;
        transfer.BeginField("data", "MeshBlendShape", nullptr, 0);
        TransferBlendShape(transfer, shape);
        transfer.EndField();
    });
    transfer.TransferContainer("channels", "vector", &m_Shapes.channels, 0, [&transfer]() {
        MeshBlendShapeChannel channel;
        transfer.BeginField("data", "MeshBlendShapeChannel", nullptr, 0);
        transfer.TransferStringField("name", &channel.name, 0);
        transfer.Align();
        TransferBlendChannelValues(transfer, channel);
        transfer.EndField();
    });
    transfer.Transfer(m_Shapes.fullWeights, "fullWeights");
    transfer.EndField();
    transfer.TransferContainer("m_BindPose", "vector", &data.m_BindPose, 0, [&transfer]() {
        Matrix4x4f matrix;
        matrix.SetIdentity();
        TransferMatrix4x4f(transfer, matrix, "data");
    });
    transfer.Transfer(m_BoneNameHashes, "m_BoneNameHashes");
    transfer.Transfer(m_RootBoneNameHash, "m_RootBoneNameHash");
    transfer.Transfer(m_MeshCompression, "m_MeshCompression");
    transfer.Transfer(m_IsReadable, "m_IsReadable");
    transfer.Transfer(m_KeepVertices, "m_KeepVertices");
    transfer.Transfer(m_KeepIndices, "m_KeepIndices");
    transfer.Align();
    transfer.Transfer(data.indexFormat, "m_IndexFormat");
    transfer.Transfer(data.m_IndexBuffer, "m_IndexBuffer");
    TransferVertexData(transfer, data.vertexData, "m_VertexData", 0);
    transfer.Align();
    transfer.BeginField("m_CompressedMesh", "CompressedMesh", nullptr, 0);
    for (const StoredPackedVector& stored : kCompressedVectors)
        DescribePackedVector(transfer, stored.name, stored.floatForm);
    uint32_t uvInfo = 0;
    transfer.Transfer(uvInfo, "m_UVInfo");
    transfer.EndField();
    DescribeAABB(transfer, "m_LocalAABB");
    transfer.Transfer(m_MeshUsageFlags, "m_MeshUsageFlags");
    // One empty array describes both collision fields. They have to be declared although the
    // writer leaves them empty, because their zero lengths take up space in the stream.
    dynamic_array<uint8_t> baked(kMemTempAlloc);
    transfer.Transfer(baked, "m_BakedConvexCollisionMesh");
    transfer.Transfer(baked, "m_BakedTriangleCollisionMesh");
    transfer.Transfer(m_MeshMetrics[0], "m_MeshMetrics[0]");
    transfer.Transfer(m_MeshMetrics[1], "m_MeshMetrics[1]");
    transfer.Align();
    // The stream transfers handle these three as bare values. The enclosing struct adds a name but
    // no bytes, so the layouts agree.
    transfer.BeginField("m_StreamData", "StreamingInfo", nullptr, 0);
    transfer.Transfer(streamOffset, "offset");
    transfer.Transfer(streamSize, "size");
    transfer.Transfer(streamPath, "path");
    transfer.EndField();
}

namespace
{
// Reverses the bytes of each index in place. The index format has to be set beforehand, as it
// decides the step: 12 bytes are six 16-bit indices or three 32-bit ones. The loop condition
// leaves an incomplete index at the end untouched: of 7 bytes with 16-bit indices, the last is not
// swapped.
void SwapIndexBytes(SharedMeshData& data)
{
    const size_t size = data.GetIndexSize();
    for (size_t at = 0; at + size <= data.m_IndexBuffer.size(); at += size)
        transfer_detail::SwapBytesIfNeeded(data.m_IndexBuffer.data() + at, size, true);
}
}

namespace
{
// The separate per-channel arrays of meshes stored at version 5 and older.
struct StoredChannelArrays
{
    // The length of this array becomes the mesh's vertex count; the other arrays are copied up to
    // that count at most.
    dynamic_array<Vector3f> vertices{kMemTempAlloc};
    dynamic_array<Vector2f> uv{kMemTempAlloc};
    dynamic_array<Vector2f> uv1{kMemTempAlloc};
    dynamic_array<Vector4f> tangents{kMemTempAlloc};
    dynamic_array<Vector3f> normals{kMemTempAlloc};
    // One 32-bit word per vertex, copied whole into the colour channel.
    dynamic_array<uint32_t> colors{kMemTempAlloc};
};

// The arrays start out empty, and one that is still empty afterwards adds no channel to the mesh.
void ReadStoredChannelArrays(ConvertingReadTransfer& transfer, StoredChannelArrays& arrays)
{
    // Elements are read component by component, by name, so that the transfer can convert each
    // value; copying whole elements would bypass that.
    auto vector3 = [&transfer](Vector3f& v) {
        transfer.Transfer(v.x, "x");
        transfer.Transfer(v.y, "y");
        transfer.Transfer(v.z, "z");
    };
    auto vector2 = [&transfer](Vector2f& v) {
        transfer.Transfer(v.x, "x");
        transfer.Transfer(v.y, "y");
    };
    // The wrapper refers to the array in the caller's struct, so the elements read through it end
    // up there.
    ResizableDynamicArray<Vector3f> vertices{arrays.vertices};
    ReadStoredStructArray(transfer, vertices, "m_Vertices", "Vector3f", vector3);
    ResizableDynamicArray<Vector2f> uv{arrays.uv};
    ReadStoredStructArray(transfer, uv, "m_UV", "Vector2f", vector2);
    ResizableDynamicArray<Vector2f> uv1{arrays.uv1};
    ReadStoredStructArray(transfer, uv1, "m_UV1", "Vector2f", vector2);
    ResizableDynamicArray<Vector4f> tangents{arrays.tangents};
    ReadStoredStructArray(transfer, tangents, "m_Tangents", "Vector4f", [&transfer](Vector4f& v) {
        transfer.Transfer(v.x, "x");
        transfer.Transfer(v.y, "y");
        transfer.Transfer(v.z, "z");
        transfer.Transfer(v.w, "w");
    });
    ResizableDynamicArray<Vector3f> normals{arrays.normals};
    ReadStoredStructArray(transfer, normals, "m_Normals", "Vector3f", vector3);
    ResizableDynamicArray<uint32_t> colors{arrays.colors};
    ReadStoredStructArray(transfer, colors, "m_Colors", "ColorRGBA", [&transfer](uint32_t& rgba) { transfer.Transfer(rgba, "rgba"); });
}

// Copies min(vertex count, stored count) values into a channel of the given float dimension.
template<class T>
void CopyIntoChannel(VertexData& data, int channel, uint32_t format, uint32_t dimension, const dynamic_array<T>& values)
{
    // The pointer is null when there is no channel to write in this format and dimension, and the
    // values are then passed over.
    const StridedChannel target = data.GetChannel(channel, format, dimension);
    if (target.pointer == nullptr)
        return;
    // With 100 vertices and 80 stored normals, 80 are copied and the last 20 stay as Resize left
    // them; with 120 stored, the last 20 are dropped.
    const size_t count = std::min<size_t>(values.size(), data.GetVertexCount());
    for (size_t v = 0; v < count; ++v)
        std::memcpy(target.pointer + v * target.stride, &values[v], sizeof(T));
}

// Builds the vertex data of an old mesh from its separate arrays: the non-empty ones decide the
// channel mask, the positions decide the vertex count, and the values are then copied channel by
// channel.
void InstallStoredChannelArrays(SharedMeshData& mesh, const StoredChannelArrays& arrays)
{
    uint32_t mask = 0;
    const std::pair<size_t, int> present[] = {{arrays.vertices.size(), kShaderChannelVertex}, {arrays.normals.size(), kShaderChannelNormal},
        {arrays.tangents.size(), kShaderChannelTangent}, {arrays.colors.size(), kShaderChannelColor}, {arrays.uv.size(), kShaderChannelTexCoord0},
        {arrays.uv1.size(), kShaderChannelTexCoord1}};
    for (const auto& [size, channel] : present)
    {
        if (size != 0)
            mask |= 1u << channel;
    }
    VertexData& data = mesh.vertexData;
    const uint32_t vertexCount = uint32_t(arrays.vertices.size());
    // A layout that already has this count and these channels is kept. Otherwise the second
    // argument names the channels to have and the third those to remove, which is every other one:
    // with eight channels, a mask of binary 00000101 would give 11111010.
    if (vertexCount != data.GetVertexCount() || mask != data.GetChannelMask())
        data.Resize(vertexCount, mask, ~mask & ((1u << kShaderChannelCount) - 1), DefaultVertexStreamsLayout(), DefaultVertexChannelsLayout());
    // Each format and dimension must describe the array's element type exactly, because
    // CopyIntoChannel copies sizeof(T) bytes per vertex: three floats for a Vector3f, four for a
    // Vector4f.
    CopyIntoChannel(data, kShaderChannelVertex, kVertexFormatFloat, 3, arrays.vertices);
    CopyIntoChannel(data, kShaderChannelNormal, kVertexFormatFloat, 3, arrays.normals);
    CopyIntoChannel(data, kShaderChannelTangent, kVertexFormatFloat, 4, arrays.tangents);
    CopyIntoChannel(data, kShaderChannelColor, kVertexFormatColor, 4, arrays.colors);
    CopyIntoChannel(data, kShaderChannelTexCoord0, kVertexFormatFloat, 2, arrays.uv);
    CopyIntoChannel(data, kShaderChannelTexCoord1, kVertexFormatFloat, 2, arrays.uv1);
}
}

// Puts one weight record per vertex into the two blend channels, or removes those channels when
// the list is empty. The loop runs over the records with no bound of its own, so the caller has to
// make sure that there are no more of them than vertices.
void Mesh::ApplyStoredSkin(const dynamic_array<BoneWeights4>& skin)
{
    SharedMeshData& data = GetWritableMeshData();
    // The caches and device buffers were made from the old weights, so they go before the vertex
    // data changes.
    data.ClearBoneWeightCaches();
    DeleteDataBoundBuffers();
    const uint32_t blendChannels = (1u << kShaderChannelBlendWeights) | (1u << kShaderChannelBlendIndices);
    if (skin.empty())
    {
        data.vertexData.Resize(data.vertexData.GetVertexCount(), 0, blendChannels, DefaultVertexStreamsLayout(), DefaultVertexChannelsLayout());
        return;
    }
    data.vertexData.Resize(data.vertexData.GetVertexCount(), blendChannels, 0, DefaultVertexStreamsLayout(), DefaultVertexChannelsLayout());
    // Each record goes to its vertex's two channels, whatever stream layout holds them.
    const StridedChannel weights = data.vertexData.GetChannel(kShaderChannelBlendWeights, kVertexFormatFloat, 4);
    const ChannelInfo& indexChannel = data.vertexData.GetChannel(kShaderChannelBlendIndices);
    const StreamInfo& indexStream = data.vertexData.GetStream(indexChannel.stream);
    // Signed and unsigned indices are both accepted, because the four words are copied bit for
    // bit.
    const bool fourWordIndices = (indexChannel.format == kVertexFormatUInt32 || indexChannel.format == kVertexFormatSInt32) && indexChannel.GetDimension() == 4;
    if (weights.pointer == nullptr || !fourWordIndices || data.vertexData.GetDataPtr() == nullptr)
        return;
    // The stream's offset in the block plus the channel's offset within a vertex; record v lies v
    // strides further on. With offsets 1024 and 16 and a stride of 32, vertex 2 is at 1024 + 16 +
    // 64 = 1104.
    uint8_t* indices = data.vertexData.GetDataPtr() + indexStream.offset + indexChannel.offset;
    for (size_t v = 0; v < skin.size(); ++v)
    {
        std::memcpy(static_cast<uint8_t*>(weights.pointer) + v * weights.stride, skin[v].weight, sizeof(skin[v].weight));
        std::memcpy(indices + v * indexStream.stride, skin[v].boneIndex, sizeof(skin[v].boneIndex));
    }
}

// Reads a mesh whose stored layout may differ from the present one. Fields are found by name, and
// a missing one leaves the member as it was. Older versions are brought to the present form by the
// branches on the stored version; the steps that change vertex data come before the closing
// checks.
void Mesh::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    NamedObject::TransferConvertingRead(transfer);
    UnshareMeshData();
    SharedMeshData& data = *m_SharedData;
    ResizableDynamicArray<SubMesh> subMeshes{data.m_SubMeshes};
    ReadStoredStructArray(transfer, subMeshes, "m_SubMeshes", "SubMesh", [&transfer](SubMesh& s) { ReadStoredSubMesh(transfer, s); });
    if (transfer.BeginField("m_Shapes", "BlendShapeData", true) != ConvertingReadTransfer::kFieldAbsent)
    {
        ResizableDynamicArray<BlendShapeVertex> vertices{m_Shapes.vertices};
        ReadStoredStructArray(transfer, vertices, "vertices", "BlendShapeVertex", [&transfer](BlendShapeVertex& v) {
            ReadStoredVector3(transfer, v.vertex, "vertex");
            ReadStoredVector3(transfer, v.normal, "normal");
            ReadStoredVector3(transfer, v.tangent, "tangent");
            transfer.Transfer(v.index, "index");
        });
        ResizableDynamicArray<MeshBlendShape> shapes{m_Shapes.shapes};
        ReadStoredStructArray(transfer, shapes, "shapes", "MeshBlendShape", [&transfer](MeshBlendShape& shape) {
            transfer.Transfer(shape.firstVertex, "firstVertex");
            transfer.Transfer(shape.vertexCount, "vertexCount");
            transfer.Transfer(shape.hasNormals, "hasNormals");
            transfer.Transfer(shape.hasTangents, "hasTangents");
        });
        ReadStoredStructArray(transfer, m_Shapes.channels, "channels", "MeshBlendShapeChannel", [&transfer](MeshBlendShapeChannel& channel) {
            transfer.Transfer(channel.name, "name");
            TransferBlendChannelValues(transfer, channel);
        });
        transfer.Transfer(m_Shapes.fullWeights, "fullWeights");
        transfer.EndField();
    }
    ResizableDynamicArray<Matrix4x4f> bindPoses{data.m_BindPose};
    ReadStoredStructArray(transfer, bindPoses, "m_BindPose", "Matrix4x4f", [&transfer](Matrix4x4f& m) {
        // The names are taken in memory order, the same order in which TransferWrite stores the
        // raw matrix.
        for (int i = 0; i < 16; ++i)
            transfer.Transfer(m[i], kMatrix4x4ElementNames[i]);
    });
    transfer.Transfer(m_BoneNameHashes, "m_BoneNameHashes");
    transfer.Transfer(m_RootBoneNameHash, "m_RootBoneNameHash");
    transfer.Transfer(m_MeshCompression, "m_MeshCompression");
    transfer.Transfer(m_IsReadable, "m_IsReadable");
    transfer.Transfer(m_KeepVertices, "m_KeepVertices");
    transfer.Transfer(m_KeepIndices, "m_KeepIndices");
    // Starts from the current format, so a file without this field keeps it.
    int32_t indexFormat = data.indexFormat;
    transfer.Transfer(indexFormat, "m_IndexFormat");
    data.indexFormat = indexFormat == kMeshIndexFormat32 ? kMeshIndexFormat32 : kMeshIndexFormat16;
    transfer.Transfer(data.m_IndexBuffer, "m_IndexBuffer");
    // The buffer arrives as plain bytes, which the transfer cannot swap by itself. This follows
    // the setting of the format because GetIndexSize depends on it.
    if (transfer.NeedsSwap())
        SwapIndexBytes(data);
    // Up to version 8 the bone weights are an array of their own. They are read here but applied
    // further down, once the vertex count is known.
    const bool oldSkin = transfer.StoredVersionAtMost(8);
    dynamic_array<BoneWeights4> skin(kMemTempAlloc);
    if (oldSkin)
    {
        ResizableDynamicArray<BoneWeights4> stored{skin};
        ReadStoredStructArray(transfer, stored, "m_Skin", "BoneWeights4", [&transfer](BoneWeights4& w) { ReadStoredBoneWeights(transfer, w); });
    }
    // A version 5 mesh has both the separate skin and the separate channel arrays, versions 6 to 8
    // have the skin array beside m_VertexData, and version 9 has m_VertexData alone.
    if (transfer.StoredVersionAtMost(5))
    {
        StoredChannelArrays arrays;
        ReadStoredChannelArrays(transfer, arrays);
        // The geometry of a compressed mesh comes from its packed vectors, so its channel arrays
        // are read but not installed.
        if (m_MeshCompression == 0)
            InstallStoredChannelArrays(data, arrays);
    }
    else
        TransferVertexData(transfer, data.vertexData, "m_VertexData");
    CompressedMesh compressed;
    ReadStoredCompressedMesh(transfer, compressed);
    // The separate skin counts just when Decompress does not run, as the packed vectors include
    // weights and bone indices of their own.
    if (m_MeshCompression != 0 && (transfer.GetOptions() & kTransferDontCompressMesh) == 0)
        compressed.Decompress(*this);
    else if (oldSkin && !skin.empty())
    {
        // ApplyStoredSkin relies on this match. With 100 vertices and 99 records, the error is
        // logged, the vertex data stays as it is and the load goes on.
        if (skin.size() == data.vertexData.GetVertexCount())
            ApplyStoredSkin(skin);
        else
            ErrorString("Serialized bone weights have unexpected size");
    }
    ReadStoredAABB(transfer, m_LocalAABB, "m_LocalAABB");
    transfer.Transfer(m_MeshUsageFlags, "m_MeshUsageFlags");
    dynamic_array<uint8_t> baked(kMemTempAlloc);
    transfer.Transfer(baked, "m_BakedConvexCollisionMesh");
    if (!baked.empty())
        m_CollisionData.CreateFromBakedBytes(kPhysicsMeshConvex, baked.data(), baked.size());
    // Emptied before the second use: if the triangle field is missing, the array stays as it is,
    // and the convex bytes would otherwise be taken for a triangle mesh.
    baked.clear_dealloc();
    transfer.Transfer(baked, "m_BakedTriangleCollisionMesh");
    if (!baked.empty())
        m_CollisionData.CreateFromBakedBytes(kPhysicsMeshTriangles, baked.data(), baked.size());
    transfer.Transfer(m_MeshMetrics[0], "m_MeshMetrics[0]");
    transfer.Transfer(m_MeshMetrics[1], "m_MeshMetrics[1]");
    // A file without this struct leaves the stream offset, size and path unchanged.
    if (transfer.BeginField("m_StreamData", "StreamingInfo", true) != ConvertingReadTransfer::kFieldAbsent)
    {
        transfer.Transfer(streamOffset, "offset");
        transfer.Transfer(streamSize, "size");
        transfer.Transfer(streamPath, "path");
        transfer.EndField();
    }
    // The same closing steps as in TransferRead, placed last because installing the old arrays,
    // decompressing and applying the skin all change the vertex data.
    CheckLoadedSubMeshes();
    DeleteDataBoundBuffers();
    m_SharedData->ClearBoneWeightCaches();
    m_CollisionData.MarkChanged();
    m_UploadFlags = kMeshVerticesDirty | kMeshIndicesDirty;
}
