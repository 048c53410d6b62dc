#pragma once
// A mesh's geometry quantised into packed bit vectors, as meshes stored with a compression level
// keep it: positions, UV sets, normal and tangent (x, y) with their signs, colours, skin weights
// and bone indices, and the indices.
#include <cstdint>

#include "Runtime/Math/PackedBitVector.h"

class Mesh;

struct MeshCompressionBits
{
    uint32_t positions, normals, uvs, colors;
};
// Levels 1 (low) to 3 (high); level 0 and unknown levels have none.
bool MeshCompressionSettings(int level, MeshCompressionBits& out);

struct CompressedMesh
{
    PackedBitVector m_Vertices;
    PackedBitVector m_UV;
    PackedBitVector m_Normals;
    PackedBitVector m_NormalSigns;
    PackedBitVector m_Tangents;
    PackedBitVector m_TangentSigns;
    PackedBitVector m_FloatColors;
    PackedBitVector m_Weights;
    PackedBitVector m_BoneIndices;
    PackedBitVector m_Triangles;
    uint32_t m_UVInfo = 0;

    void Compress(const Mesh& mesh, int level);
    // Item counts agree with one another (the vertex count from the positions).
    bool IsValid() const;
    // The geometry into the mesh's vertex data and indices. "Corrupt compressed mesh" and false,
    // leaving the mesh as it was, when the counts disagree, the bytes are short, an index names a
    // vertex past the end or the weight walk does not end at the vertex count.
    bool Decompress(Mesh& mesh) const;
};
