#pragma once
// What consumers of a skinned mesh share: how many bone influences to use, which blend-shape frames
// a set of channel weights selects and their application to vertices, and the bone matrices that
// take bind-pose vertices to the skinned pose.
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Math/Matrix4x4.h"

struct BlendShapeData;
class Mesh;

struct ActiveBlendShapeFrame
{
    int32_t frameIndex = 0;
    float weight = 0.0f;
};

// The renderer's quality (0: automatic, else bones per vertex) or, when automatic, the current
// quality level's blend weights (when asked, else 4), at most the mesh's stored influence count.
int GetSkinInfluenceCount(int rendererQuality, bool useQualitySettings, const Mesh& mesh);
// The renderer's weights that matter: all of min(weights, channels) when a frame has a negative
// full weight, else up to the last whose magnitude exceeds 0.0001.
int GetActiveBlendShapeCount(const float* weights, int weightCount, const BlendShapeData& shapes);
void CalculateActiveBlendShapeFrames(const BlendShapeData& shapes, const float* weights, int channelCount, float minimumWeight, float maximumWeight,
    dynamic_array<ActiveBlendShapeFrame>& out);
// Adds the active frames' deltas to four vertices held as x[4], y[4], z[4]; normals too when given.
void ApplyBlendShapeFramesToQuad(const BlendShapeData& shapes, const float* weights, int channelCount, float minimumWeight, float maximumWeight,
    const uint32_t vertexIndices[4], float* positions, float* normals);

// World matrices of the bones (instance IDs of Transforms): a missing bone gives the identity.
// False, writing nothing, when count is 0 or the list is shorter; false also when no bone exists.
bool GetSkinnedBoneMatrices(const int32_t* bones, int32_t boneCount, Matrix4x4f* out, int32_t count);
// base × bone × bind pose for every bone; false when the bones give none, or the bind poses are too few.
bool CalculateSkinnedBoneMatrices(const int32_t* bones, int32_t boneCount, const Matrix4x4f& base, const Matrix4x4f* bindPoses, int32_t bindPoseCount,
    Matrix4x4f* out, int32_t count);
// Every matrix becomes base × matrix × its bind pose.
void CombineWithBindPoses(const Matrix4x4f& base, const Matrix4x4f* bindPoses, Matrix4x4f* matrices, int32_t count);
