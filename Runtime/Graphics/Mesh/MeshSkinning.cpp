/*
 * Computes skinning inputs: influence counts, blend shape frame weights and bone matrices.
 * CalculateActiveBlendShapeFrames turns channel weights into a list of weighted frames, and
 * ApplyBlendShapeFramesToQuad adds those frames' offsets to four vertices. Bones go from instance
 * ids to world matrices, which are then combined in place with the base matrix and bind poses. The
 * caller provides the matrix array, with room for count entries.
 */
#include "Runtime/Graphics/Mesh/MeshSkinning.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Kernels/MatrixKernels.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Transform/Transform.h"

namespace
{
constexpr float kActiveWeightThreshold = 0.0001f;
constexpr float kFrameEpsilon = 0.000001f;
constexpr float kFrameUpper = 0.999999f;

// The entry of `vertex` among a shape's entries (sorted by index), or null.
const BlendShapeVertex* FindShapeVertex(const BlendShapeData& shapes, const MeshBlendShape& shape, uint32_t vertex)
{
    // The range is clamped to the stored entries, so a shape reaching beyond them is searched only
    // as far as data exists.
    const size_t first = std::min<size_t>(shape.firstVertex, shapes.vertices.size());
    const size_t last = std::min<size_t>(first + shape.vertexCount, shapes.vertices.size());
    const BlendShapeVertex* begin = shapes.vertices.data() + first;
    const BlendShapeVertex* end = shapes.vertices.data() + last;
    const BlendShapeVertex* found = std::lower_bound(begin, end, vertex, [](const BlendShapeVertex& v, uint32_t index) { return v.index < index; });
    return found != end && found->index == vertex ? found : nullptr;
}
}

int GetSkinInfluenceCount(int rendererQuality, bool useQualitySettings, const Mesh& mesh)
{
    int count = rendererQuality;
    // A renderer quality of 0 defers to the quality settings, or to 4 without a usable level. The
    // mesh's stored influences cap the result: a level of 4 on a mesh storing 2 gives 2.
    if (count == 0)
    {
        count = 4;
        if (useQualitySettings)
            if (QualitySettings* settings = GetQualitySettingsPtr())
            {
                const auto& levels = settings->GetQualitySettings();
                const int32_t current = settings->GetCurrentIndex();
                if (current >= 0 && size_t(current) < levels.size())
                    count = levels[size_t(current)].blendWeights;
            }
    }
    const int stored = mesh.GetSharedMeshData().vertexData.GetChannel(kShaderChannelBlendIndices).GetDimension();
    return std::min(count, stored);
}

int GetActiveBlendShapeCount(const float* weights, int weightCount, const BlendShapeData& shapes)
{
    const int m = std::min(weightCount, int(shapes.channels.size()));
    // With a negative full weight, a channel at weight 0 can still lie between two frames (-50 and
    // 50 give half of each), so no channel may be left out.
    for (float full : shapes.fullWeights)
        if (full < 0.0f)
            return m;
    int active = 0;
    // The result is the last active channel's index plus one, not the number of active ones:
    // weights 0, 50, 0 give 2.
    for (int i = 0; i < m; ++i)
        if (std::fabs(weights[i]) > kActiveWeightThreshold)
            active = i + 1;
    return active;
}

void CalculateActiveBlendShapeFrames(const BlendShapeData& shapes, const float* weights, int channelCount, float minimumWeight, float maximumWeight,
    dynamic_array<ActiveBlendShapeFrame>& out)
{
    out.clear();
    const int channels = std::min(channelCount, int(shapes.channels.size()));
    out.reserve(size_t(std::max(channels, 0)) * 2);
    const size_t fullCount = shapes.fullWeights.size();
    for (int i = 0; i < channels; ++i)
    {
        const MeshBlendShapeChannel& channel = shapes.channels[size_t(i)];
        const int32_t f0 = channel.frameIndex;
        const int32_t k = channel.frameCount;
        // A channel whose frames lie outside the stored ones contributes nothing.
        if (k <= 0 || f0 < 0 || size_t(f0) + size_t(k) > fullCount)
            continue;
        const float* full = shapes.fullWeights.data() + f0;
        const float w = std::max(weights[i], minimumWeight);
        // Below the first frame, or with just one, that frame alone is scaled: a weight of 50
        // against a full weight of 100 gives 0.5, kept within the limits.
        if (w < full[0] || k == 1)
        {
            const float v = full[0] != 0.0f ? std::clamp(w / full[0], minimumWeight, maximumWeight) : 0.0f;
            if (std::fabs(v) > kFrameEpsilon)
                out.push_back(ActiveBlendShapeFrame{f0, v});
            continue;
        }
        // Finds the frame pair around w, stopping while j + 1 is still a valid frame. Full weights
        // 20, 60 and 100 with w = 80 give j = 1 and t = 0.5, so both frames get half. The search
        // relies on full weights rising within a channel.
        int32_t j = 0;
        while (j + 1 < k - 1 && full[j + 1] < w)
            ++j;
        const float span = full[j + 1] - full[j];
        // Equal neighbours would divide by zero; t = 1 uses the later frame alone.
        const float t = span != 0.0f ? (w - full[j]) / span : 1.0f;
        if (t < kFrameUpper)
            out.push_back(ActiveBlendShapeFrame{f0 + j, 1.0f - t});
        // Above the last frame t passes 1: w = 120 in the example gives 1.5, so the earlier frame
        // drops out and the last is extrapolated, up to maximumWeight.
        if (t > kFrameEpsilon)
            out.push_back(ActiveBlendShapeFrame{f0 + j + 1, std::min(t, maximumWeight)});
    }
}

void ApplyBlendShapeFramesToQuad(const BlendShapeData& shapes, const float* weights, int channelCount, float minimumWeight, float maximumWeight,
    const uint32_t vertexIndices[4], float* positions, float* normals)
{
    if (shapes.channels.empty())
        return;
    dynamic_array<ActiveBlendShapeFrame> frames(kMemTempAlloc);
    CalculateActiveBlendShapeFrames(shapes, weights, channelCount, minimumWeight, maximumWeight, frames);
    for (const ActiveBlendShapeFrame& frame : frames)
    {
        if (size_t(frame.frameIndex) >= shapes.shapes.size())
            continue;
        const MeshBlendShape& shape = shapes.shapes[size_t(frame.frameIndex)];
        for (int q = 0; q < 4; ++q)
        {
            const BlendShapeVertex* entry = FindShapeVertex(shapes, shape, vertexIndices[q]);
            if (entry == nullptr)
                continue;
            // The arrays hold four x, then four y, then four z values, 12 floats in all; offsets
            // are added to what the caller put there.
            positions[q] += entry->vertex.x * frame.weight;
            positions[4 + q] += entry->vertex.y * frame.weight;
            positions[8 + q] += entry->vertex.z * frame.weight;
            if (normals != nullptr && shape.hasNormals)
            {
                normals[q] += entry->normal.x * frame.weight;
                normals[4 + q] += entry->normal.y * frame.weight;
                normals[8 + q] += entry->normal.z * frame.weight;
            }
        }
    }
}

// A missing bone gets the identity matrix, so one lost bone does not fail the call; the result is
// false when none is found or the input is too short.
bool GetSkinnedBoneMatrices(const int32_t* bones, int32_t boneCount, Matrix4x4f* out, int32_t count)
{
    if (count <= 0 || boneCount < count || bones == nullptr)
        return false;
    bool found = false;
    for (int32_t i = 0; i < count; ++i)
    {
        Transform* bone = bones[i] != 0 ? dynamic_object_cast<Transform>(InstanceIdToObject(bones[i])) : nullptr;
        if (bone != nullptr)
        {
            out[i] = bone->GetLocalToWorldMatrix();
            found = true;
        }
        else
            out[i].SetIdentity();
    }
    return found;
}

bool CalculateSkinnedBoneMatrices(const int32_t* bones, int32_t boneCount, const Matrix4x4f& base, const Matrix4x4f* bindPoses, int32_t bindPoseCount,
    Matrix4x4f* out, int32_t count)
{
    // Every bone needs its bind pose; fewer would read past them.
    if (bindPoses == nullptr || bindPoseCount < count)
    {
        ErrorString("Bones do not match bindpose.");
        return false;
    }
    if (!GetSkinnedBoneMatrices(bones, boneCount, out, count))
        return false;
    CombineWithBindPoses(base, bindPoses, out, count);
    return true;
}

void CombineWithBindPoses(const Matrix4x4f& base, const Matrix4x4f* bindPoses, Matrix4x4f* matrices, int32_t count)
{
    // The matrices argument is both input and output, so the world matrices are copied first and
    // the multiply cannot read entries it has overwritten.
    dynamic_array<Matrix4x4f> world(kMemTempAlloc);
    world.assign(matrices, matrices + count);
    MultiplyMatrixArrayWithBase4x4_NEON(&base, world.data(), bindPoses, matrices, size_t(count));
}
