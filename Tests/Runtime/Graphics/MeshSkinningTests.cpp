/*
 * Checks how bone influences, active blend-shape frames and bone matrices are worked out from mesh
 * data. The fixture supplies a two-vertex mesh whose skin channels are picked by a mask, and a
 * one-channel blend shape whose frames move vertex 1, so results can be predicted by hand. The
 * influence test reads the same skin back in its four-, two- and one-bone forms. The frame test
 * feeds in channel weights and compares the chosen frames, then the blended positions. The
 * bone-matrix test covers input that must fail.
 */
#include "Runtime/Graphics/Mesh/MeshSkinning.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Tests/Support/Graphics/MeshDeviceTest.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"
#include "Tests/Support/Objects/StoredRecordTesting.h"

namespace
{
class MeshSkinningTest : public orvan::test::MeshDeviceTest<>
{
protected:
    // Two vertices with the given skin channels: weights (0.6, 0.2, 0.2, 0) and bones (3, 1, 2, 0).
    Mesh& SkinnedMesh(uint32_t skinChannels)
    {
        Mesh* mesh = &NewEmptyMesh();
        SharedMeshData& data = mesh->GetWritableMeshData();
        // Position is part of the mask whatever the caller passes, so a skinChannels of 0 still
        // gives a mesh with vertices but without skin.
        const uint32_t mask = (1u << kShaderChannelVertex) | skinChannels;
        data.vertexData.Resize(2, mask, 0, GetMeshStreamsLayout(data.vertexData, mask, false), DefaultVertexChannelsLayout());
        const StridedChannel w = data.vertexData.GetChannel(kShaderChannelBlendWeights, kVertexFormatFloat, 4);
        const ChannelInfo& bi = data.vertexData.GetChannel(kShaderChannelBlendIndices);
        const StreamInfo& bs = data.vertexData.GetStream(bi.stream);
        const float weights[4] = {0.6f, 0.2f, 0.2f, 0.0f};
        const int32_t bones[4] = {3, 1, 2, 0};
        for (int v = 0; v < 2; ++v)
        {
            // The pointer is null when the mask left the weights channel out, as in the
            // indices-only mesh. The 16 bytes are the four floats.
            if (w.pointer != nullptr)
                std::memcpy(w.pointer + v * w.stride, weights, 16);
            std::memcpy(data.vertexData.GetDataPtr() + bs.offset + bi.offset + v * bs.stride, bones, 16);
        }
        return *mesh;
    }
    // Builds one channel that owns a run of frames, one per full weight. A frame's delta moves
    // vertex 1 along x by its own full weight, so the blended x tells which frames took part and
    // how strongly.
    static BlendShapeData Shapes(std::vector<float> fullWeights)
    {
        BlendShapeData shapes;
        MeshBlendShapeChannel channel;
        channel.frameIndex = 0;
        channel.frameCount = int32_t(fullWeights.size());
        shapes.channels.push_back(channel);
        for (float full : fullWeights)
        {
            shapes.fullWeights.push_back(full);
            MeshBlendShape shape;
            // Taken before the push below, so frame i points at vertices[i].
            shape.firstVertex = uint32_t(shapes.vertices.size());
            shape.vertexCount = 1;
            shapes.shapes.push_back(shape);
            BlendShapeVertex vertex;
            vertex.index = 1;
            vertex.vertex = Vector3f(full, 0, 0);
            shapes.vertices.push_back(vertex);
        }
        return shapes;
    }

};
}

TEST_F(MeshSkinningTest, BoneInfluencesInEachFormAndWithoutWeights)
{
    const uint32_t skin = (1u << kShaderChannelBlendWeights) | (1u << kShaderChannelBlendIndices);
    SharedMeshData& data = SkinnedMesh(skin).GetWritableMeshData();
    const auto* four = static_cast<const BoneWeights4*>(data.GetBoneWeights(4));
    ASSERT_NE(four, nullptr);
    EXPECT_FLOAT_EQ(four[1].weight[0], 0.6f);
    EXPECT_EQ(four[1].boneIndex[2], 2);
    const auto* two = static_cast<const BoneWeights2*>(data.GetBoneWeights(2));
    ASSERT_NE(two, nullptr);
    // Cutting four bones to two drops the smaller weights and rescales the rest to a sum of 1: 0.6
    // / (0.6 + 0.2) = 0.75 and 0.2 / 0.8 = 0.25.
    EXPECT_FLOAT_EQ(two[0].weight[0], 0.75f);
    EXPECT_FLOAT_EQ(two[0].weight[1], 0.25f);
    EXPECT_EQ(two[0].boneIndex[1], 1);
    const auto* one = static_cast<const int32_t*>(data.GetBoneWeights(1));
    ASSERT_NE(one, nullptr);
    // The one-bone form is a bare index per vertex with no weight; bone 3 has the largest weight,
    // 0.6.
    EXPECT_EQ(one[1], 3);
    // Three is not one of the supported forms, so the result is null.
    EXPECT_EQ(data.GetBoneWeights(3), nullptr);

    SharedMeshData& indicesOnly = SkinnedMesh(1u << kShaderChannelBlendIndices).GetWritableMeshData();
    const auto* implied = static_cast<const BoneWeights4*>(indicesOnly.GetBoneWeights(4));
    ASSERT_NE(implied, nullptr);
    // Without a weights channel the first stored index gets weight 1.
    EXPECT_EQ(implied[0].weight[0], 1.0f);
    EXPECT_EQ(implied[0].boneIndex[0], 3);

    Mesh& plain = SkinnedMesh(0);
    EXPECT_EQ(plain.GetWritableMeshData().GetBoneWeights(4), nullptr);
    EXPECT_EQ(GetSkinInfluenceCount(0, false, plain), 0);
    EXPECT_EQ(GetSkinInfluenceCount(2, false, SkinnedMesh(skin)), 2);
}

TEST_F(MeshSkinningTest, ChannelWeightsSelectFramesBetweenTheirFullWeights)
{
    const BlendShapeData shapes = Shapes({50.0f, 100.0f});
    struct Case
    {
        float weight;
        std::vector<std::pair<int32_t, float>> expected;
    };
    // Frames sit at 50 and 100. Below the first frame it fades in from nothing, 25 / 50 = 0.5;
    // between the two they share by distance, (75 - 50) / (100 - 50) = 0.5 for the later one and
    // the remaining 0.5 for the earlier.
    const std::vector<Case> cases = {
        {25.0f, {{0, 0.5f}}},
        {50.0f, {{1, 0.0f}}},
        {75.0f, {{0, 0.5f}, {1, 0.5f}}},
        {100.0f, {{1, 1.0f}}},
        // Past the last frame: only the last, its weight capped at the maximum.
        {200.0f, {{1, 1.0f}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.weight);
        dynamic_array<ActiveBlendShapeFrame> frames(kMemTempAlloc);
        CalculateActiveBlendShapeFrames(shapes, &c.weight, 1, 0.0f, 1.0f, frames);
        std::vector<std::pair<int32_t, float>> got;
        for (const ActiveBlendShapeFrame& f : frames)
            got.emplace_back(f.frameIndex, f.weight);
        if (c.weight == 50.0f)
        {
            // Exactly the first frame's full weight: the first frame alone, whole.
            ASSERT_EQ(got.size(), 1u);
            EXPECT_EQ(got[0].first, 0);
            EXPECT_FLOAT_EQ(got[0].second, 1.0f);
            continue;
        }
        ASSERT_EQ(got.size(), c.expected.size());
        for (size_t i = 0; i < got.size(); ++i)
        {
            EXPECT_EQ(got[i].first, c.expected[i].first);
            EXPECT_FLOAT_EQ(got[i].second, c.expected[i].second);
        }
    }
    // The x values of the four vertices come first, so x[1] belongs to the quad's second vertex:
    // 25 + 50 = 75.
    float x[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const uint32_t quad[4] = {0, 1, 2, 3};
    const float weight = 75.0f;
    ApplyBlendShapeFramesToQuad(shapes, &weight, 1, 0.0f, 1.0f, quad, x, nullptr);
    EXPECT_FLOAT_EQ(x[1], 0.5f * 50.0f + 0.5f * 100.0f) << "only vertex 1 has deltas";
    EXPECT_FLOAT_EQ(x[0], 0.0f);

    BlendShapeData three = Shapes({100.0f});
    three.channels.resize(3);
    // Of these weights the first alone counts as active. The last one shows that a tiny non-zero
    // weight is treated like zero.
    const float weights[3] = {50.0f, 0.0f, 0.00005f};
    EXPECT_EQ(GetActiveBlendShapeCount(weights, 3, three), 1);
}

TEST_F(MeshSkinningTest, BoneMatricesNeedEveryBoneAndBindPose)
{
    Matrix4x4f out[2];
    const int32_t bones[2] = {0, 0};
    Matrix4x4f bindPoses[2];
    bindPoses[0].SetIdentity();
    bindPoses[1].SetIdentity();
    Matrix4x4f base;
    base.SetIdentity();
    EXPECT_FALSE(GetSkinnedBoneMatrices(bones, 1, out, 2)) << "the list is shorter than the bones";
    // A stale value is planted so that the identity check proves the failing call still wrote its
    // output.
    out[0].Get(0, 3) = 5.0f;
    EXPECT_FALSE(GetSkinnedBoneMatrices(bones, 2, out, 2)) << "no bone exists";
    EXPECT_EQ(out[0].Get(0, 3), 0.0f) << "missing bones read as identity";
    // Capture starts here, so the list holds nothing from the failures above.
    orvan::test::LogCapture log;
    // Two bones against one bind pose: the call fails with a message.
    EXPECT_FALSE(CalculateSkinnedBoneMatrices(bones, 2, base, bindPoses, 1, out, 2));
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Bones do not match bindpose."});
}
