// Skinning through transform feedback on real Mesa ES 3.0: a few vertices blended by up to four
// bones come back from the destination buffer exactly as the CPU computes them, for each place
// the bones can live. A process of its own, like the other drawing tests.
#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/GpuSkinning.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/SharedGeometryRecords.h"
#include "Runtime/GfxDevice/opengles/BufferGLES.h"
#include "Runtime/GfxDevice/opengles/TransformFeedbackSkinning.h"
#include "Tests/Runtime/GfxDevice/opengles/Mesa/GlesDeviceMesaFixture.h"

namespace
{
// Skins a small vertex set on the device and compares the captured floats with a CPU model of the
// same blend. The fixture makes the source and destination buffers and remembers the driver
// limits; a test then lowers limits to choose a bone storage, makes a pose, uploads bones and
// calls Skin. ExpectedOutput takes the same bone count and flags as Skin, and also tells Skin how
// many floats to read back. The limits live in the global graphics caps, so they must be set
// before a pose is made and are put back in TearDown.
struct SkinVertex
{
    float position[3];
    float normal[3];
    float tangent[4];
    // Bone numbers are held as floats because the layout declares this channel as float;
    // ExpectedOutput casts them back to int.
    float indices[4];
    float weights[4];
};

constexpr int kVertexCount = 4;
const SkinVertex kVertices[kVertexCount] = {
    {{1, 0, 0}, {0, 0, 1}, {1, 0, 0, 1}, {0, 1, 2, 0}, {0.25f, 0.25f, 0.5f, 0}},
    {{0, 1, 2}, {0, 1, 0}, {0, 1, 0, -1}, {2, 0, 1, 2}, {0.75f, 0.25f, 0, 0}},
    {{-1, -2, 0.5f}, {1, 0, 0}, {0, 0, 1, 1}, {1, 2, 0, 1}, {0.25f, 0.25f, 0.25f, 0.25f}},
    {{3, 1, -1}, {0, 0, -1}, {1, 1, 0, -1}, {2, 1, 0, 0}, {1, 0, 0, 0}},
};

// Three bones whose products with the vertices above are exact in floats (the first two weights
// of every vertex sum to a power of two, so normalising them is exact too).
Matrix4x4f Bone(int index)
{
    // Indices in kVertices run from 0 to 2 and Upload passes i % 3, so the default case stands for
    // bone 2.
    switch (index)
    {
    case 0:
        return {1, 0, 0, 1, 0, 1, 0, 2, 0, 0, 1, 3, 0, 0, 0, 1};
    case 1:
        return {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, -1, 0, 0, 0, 1};
    default:
        return {0, -1, 0, 4, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    }
}

// What the shader computes: the weighted bones (two weights normalised by their sum; one bone
// by index alone) applied to the position, normal and tangent.
std::vector<float> ExpectedOutput(int bonesPerVertex, uint32_t flags)
{
    // Holds 3 floats per vertex for positions, 6 with normals and 10 with tangents too,
    // interleaved in that order.
    std::vector<float> out;
    for (const SkinVertex& v : kVertices)
    {
        float m[16] = {};
        const int count = bonesPerVertex;
        // Only the two-bone shape needs dividing: vertex 0 has weights 0.25 and 0.25, which become
        // 0.5 each. All four weights of each vertex already sum to 1.
        const float sum = count == 2 ? v.weights[0] + v.weights[1] : 1.0f;
        for (int i = 0; i < count; ++i)
        {
            // With one bone the stored weight is ignored, so vertex 1 follows bone 2 fully
            // although its weight is 0.75.
            const float weight = count == 1 ? 1.0f : v.weights[i] / sum;
            const Matrix4x4f bone = Bone(static_cast<int>(v.indices[i]));
            for (int e = 0; e < 16; ++e)
                m[e] += bone[e] * weight;
        }
        auto transform = [&](const float* xyz, float w) {
            // Elements 12 to 14 are the translation here: w = 1 adds them to a position, and w = 0
            // keeps them out of normals and tangents.
            for (int r = 0; r < 3; ++r)
                out.push_back(m[r] * xyz[0] + m[4 + r] * xyz[1] + m[8 + r] * xyz[2] + m[12 + r] * w);
        };
        transform(v.position, 1.0f);
        if ((flags & kGpuSkinningNormals) != 0)
            transform(v.normal, 0.0f);
        if ((flags & kGpuSkinningTangents) != 0)
        {
            transform(v.tangent, 0.0f);
            // The tangent's fourth component is copied through unblended, so its sign survives.
            out.push_back(v.tangent[3]);
        }
    }
    return out;
}

}

namespace mesa_skinning
{
struct SkinningOnMesa : GlesDeviceOnMesa
{
    // The base class goes first because it provides m_Device. The limits are then saved before a
    // test can lower them.
    void SetUp() override
    {
        GlesDeviceOnMesa::SetUp();
        ASSERT_NE(m_Device, nullptr);
        const GraphicsCaps& caps = GetGraphicsCaps();
        m_Limits = {caps.gles.maxVertexUniforms, caps.gles.hasUniformBuffer};
        // A global switch, set back to 0 in TearDown so that it does not outlast the test.
        GetGraphicsCaps().gpuSkinningCaps = 1;
        GfxBufferDesc desc;
        desc.size = sizeof(kVertices);
        desc.target = kGfxBufferTargetVertex;
        m_Source = m_Device->AllocateGpuBuffer(desc);
        m_Device->FillNewGpuBuffer(m_Source, kVertices, 0);
        // Room for the largest shape, 3 + 3 + 4 = 10 floats per vertex: 4 * 10 * 4 = 160 bytes.
        // The description is reused, so the target stays a vertex buffer.
        desc.size = kVertexCount * 10 * sizeof(float);
        desc.usage = kGfxBufferModeStreamOut;
        m_Destination = m_Device->AllocateGpuBuffer(desc);
        m_Device->FillNewGpuBuffer(m_Destination, nullptr, 0);
    }

    void TearDown() override
    {
        // SetUp stops at its assertion when there is no device, and TearDown still runs, so the
        // pointer is checked. Poses and buffers are released before the base class tears down.
        if (m_Device != nullptr)
        {
            for (GPUSkinPoseBuffer* pose : m_Poses)
                m_Device->DisposeSkinPoseBuffer(pose);
            m_Device->ReleaseGpuBuffer(m_Source);
            m_Device->ReleaseGpuBuffer(m_Destination);
        }
        RestoreLimits();
        GetGraphicsCaps().gpuSkinningCaps = 0;
        GlesDeviceOnMesa::TearDown();
    }

    // Each pose is remembered for TearDown, so callers do not dispose of it themselves.
    GPUSkinPoseBuffer* NewPose()
    {
        m_Poses.push_back(m_Device->MakeSkinPoseBuffer());
        return m_Poses.back();
    }

    // The three bones repeat, so a pose of 40 bones starts with the same matrices as a pose of 3.
    void Upload(GPUSkinPoseBuffer* pose, int boneCount)
    {
        std::vector<Matrix4x4f> bones;
        for (int i = 0; i < boneCount; ++i)
            bones.push_back(Bone(i % 3));
        BoneMatrixRecord* record = ORVAN_NEW(BoneMatrixRecord, kMemGfxDevice);
        record->label = kMemGfxDevice;
        // Points into the local vector, which stays alive across the UploadSkinPoses call.
        record->bones = bones.data();
        record->boneCount = boneCount;
        m_Device->UploadSkinPoses(pose, record);
    }

    // Skins the four vertices and reads back what transform feedback wrote.
    std::vector<float> Skin(GPUSkinPoseBuffer* pose, int bonesPerVertex, uint32_t flags)
    {
        VertexChannelsInfo layout{};
        // The index and weight channels are narrowed to the bones in use: with 2, only the first
        // two of the four stored values are read.
        const uint8_t dimension = static_cast<uint8_t>(bonesPerVertex);
        layout.channels[kShaderChannelVertex] = {0, offsetof(SkinVertex, position), kVertexFormatFloat, 3};
        layout.channels[kShaderChannelNormal] = {0, offsetof(SkinVertex, normal), kVertexFormatFloat, 3};
        layout.channels[kShaderChannelTangent] = {0, offsetof(SkinVertex, tangent), kVertexFormatFloat, 4};
        layout.channels[kGpuSkinningBoneIndexChannel] = {0, offsetof(SkinVertex, indices), kVertexFormatFloat, dimension};
        layout.channels[kGpuSkinningBoneWeightChannel] = {0, offsetof(SkinVertex, weights), kVertexFormatFloat, dimension};
        const GpuSkinningStream stream{m_Source, sizeof(SkinVertex)};
        GpuSkinningDesc desc;
        desc.streams = &stream;
        desc.streamCount = 1;
        desc.poseBuffer = pose;
        desc.destination = m_Destination;
        desc.vertexCount = kVertexCount;
        desc.bonesPerVertex = bonesPerVertex;
        desc.layout = &layout;
        desc.channelFlags = flags;
        desc.flush = true;
        m_Device->RunGpuSkinning(desc);

        const size_t floats = ExpectedOutput(bonesPerVertex, flags).size();
        DataBufferGLES* output = static_cast<BufferGLES*>(m_Destination)->GetData();
        const auto* mapped = static_cast<const float*>(output->Map(0, floats * sizeof(float), GL_MAP_READ_BIT));
        std::vector<float> result;
        // A failed mapping leaves the result empty, so the caller's comparison fails instead of
        // reading through null.
        if (mapped != nullptr)
            result.assign(mapped, mapped + floats);
        output->Unmap();
        // Checked after unmapping, so errors from the skinning, the mapping and the unmapping all
        // show up.
        EXPECT_TRUE(m_Device->GetApi().CheckErrors("skinning", __FILE__, __LINE__));
        return result;
    }

    void RestoreLimits()
    {
        GetGraphicsCaps().gles.maxVertexUniforms = m_Limits.maxVertexUniforms;
        GetGraphicsCaps().gles.hasUniformBuffer = m_Limits.hasUniformBuffer;
    }

    struct
    {
        int32_t maxVertexUniforms = 0;
        bool hasUniformBuffer = false;
    } m_Limits;
    GfxBuffer* m_Source = nullptr;
    GfxBuffer* m_Destination = nullptr;
    std::vector<GPUSkinPoseBuffer*> m_Poses;
};
}
using mesa_skinning::SkinningOnMesa;

namespace
{

// Limits that steer a new pose buffer of three bones (capacity 8) to each kind of storage.
void SteerTo(int kind)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    // The changes build on each other: the lower uniform limit rules out plain uniforms, and the
    // texture kind also needs uniform buffers switched off.
    if (kind != kTFMethodUniforms)
        caps.gles.maxVertexUniforms = 4 * 10;
    if (kind == kTFMethodTexture)
        caps.gles.hasUniformBuffer = false;
}
}

TEST_F(SkinningOnMesa, SkinnedVerticesComeBackExactlyForEveryBoneStorageAndVertexShape)
{
    struct Shape
    {
        int bonesPerVertex;
        uint32_t flags;
    };
    // The shapes capture 3, 6 and 10 floats per vertex, or 12, 24 and 40 floats in all.
    const Shape shapes[] = {{1, kGpuSkinningCapturePositions}, {2, kGpuSkinningCapturePositions | kGpuSkinningNormals},
        {4, kGpuSkinningCapturePositions | kGpuSkinningNormals | kGpuSkinningTangents}};
    for (int kind : {kTFMethodUniforms, kTFMethodUniformBuffer, kTFMethodTexture})
    {
        // Clears what the previous kind lowered, so that each round starts from the driver's own
        // limits.
        RestoreLimits();
        SteerTo(kind);
        GPUSkinPoseBuffer* pose = NewPose();
        ASSERT_NE(pose, nullptr);
        Upload(pose, 3);
        // Without this check the loop could pass while using one storage for all three rounds.
        ASSERT_EQ(static_cast<TransformFeedbackSkinPoseBuffer*>(pose)->method->kind, kind);
        for (const Shape& shape : shapes)
        {
            orvan::test::LogCapture log;
            // The vectors are compared without a tolerance, which works only while the inputs stay
            // exact in floats.
            EXPECT_EQ(Skin(pose, shape.bonesPerVertex, shape.flags), ExpectedOutput(shape.bonesPerVertex, shape.flags))
                << "storage " << kind << ", " << shape.bonesPerVertex << " bones per vertex";
            EXPECT_EQ(log.Count(), 0u) << log.ConsoleText();
        }
    }
}

TEST_F(SkinningOnMesa, AFewerBonePoseInTheTextureRingStillReadsTheRightBones)
{
    SteerTo(kTFMethodTexture);
    GPUSkinPoseBuffer* pose = NewPose();
    // One expected result serves all four uploads, because the vertices reach only bones 0 to 2
    // and these are the same at either size.
    const std::vector<float> expected = ExpectedOutput(4, kGpuSkinningCapturePositions);
    // Three poses of 40 bones fill the ring; the fourth, of 3 bones, comes back to the first texture.
    for (int boneCount : {40, 40, 40, 3})
    {
        Upload(pose, boneCount);
        EXPECT_EQ(Skin(pose, 4, kGpuSkinningCapturePositions), expected) << boneCount << " bones";
    }
    EXPECT_EQ(static_cast<TransformFeedbackSkinPoseBuffer*>(pose)->method->kind, kTFMethodTexture);
}
