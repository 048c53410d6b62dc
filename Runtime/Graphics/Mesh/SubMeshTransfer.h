#pragma once
// Stored form of a sub-mesh (version 2): "firstByte", "indexCount", "topology", "baseVertex",
// "firstVertex", "vertexCount", then "localAABB" {"m_Center", "m_Extent"}: six 32-bit values then
// six floats, for meshes and sprite render data alike.
#include <cstddef>

#include "Runtime/GfxDevice/SharedMeshData.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"

inline constexpr int kSubMeshVersion = 2;
inline constexpr size_t kStoredSubMeshBytes = 48;

template<class TTransfer>
void TransferSubMeshVector3(TTransfer& transfer, Vector3f& v)
{
    transfer.Transfer(v.x, "x");
    transfer.Transfer(v.y, "y");
    transfer.Transfer(v.z, "z");
}

// The six range values, the same in every transfer kind.
template<class TTransfer>
void TransferSubMeshRanges(TTransfer& transfer, SubMesh& s)
{
    transfer.Transfer(s.firstByte, "firstByte");
    transfer.Transfer(s.indexCount, "indexCount");
    transfer.Transfer(s.topology, "topology");
    transfer.Transfer(s.baseVertex, "baseVertex");
    transfer.Transfer(s.firstVertex, "firstVertex");
    transfer.Transfer(s.vertexCount, "vertexCount");
}

// The binary kinds.
template<class TTransfer>
void TransferSubMesh(TTransfer& transfer, SubMesh& s)
{
    TransferSubMeshRanges(transfer, s);
    TransferSubMeshVector3(transfer, s.localAABB.m_Center);
    TransferSubMeshVector3(transfer, s.localAABB.m_Extent);
}

inline void DescribeSubMeshVector3(TypeTreeBuilderTransfer& transfer, const char* name)
{
    Vector3f v(0, 0, 0);
    transfer.BeginField(name, "Vector3f", nullptr, 0);
    TransferSubMeshVector3(transfer, v);
    transfer.EndField();
}

inline void DescribeAABB(TypeTreeBuilderTransfer& transfer, const char* name)
{
    transfer.BeginField(name, "AABB", nullptr, 0);
    DescribeSubMeshVector3(transfer, "m_Center");
    DescribeSubMeshVector3(transfer, "m_Extent");
    transfer.EndField();
}

// One element "data" of type "SubMesh".
inline void DescribeSubMesh(TypeTreeBuilderTransfer& transfer)
{
    SubMesh s;
    transfer.BeginField("data", "SubMesh", nullptr, 0);
    transfer.SetVersion(kSubMeshVersion);
    TransferSubMeshRanges(transfer, s);
    DescribeAABB(transfer, "localAABB");
    transfer.EndField();
}
