/*
 * Checks how sprite nodes are drawn singly, in dynamic batches and instanced, and how their bounds
 * and references are handled. The fixture makes sprite render data with device buffers, adds nodes
 * whose records hold references to it, and hands node ranges to the drawing functions. A recording
 * device turns the calls it receives into short text events, so the tests can compare order as
 * well as numbers. Stencil states are made for that device during set-up. Nodes must be cleared
 * while it is still the global device, because their cleanup releases mesh data through it.
 */
#include "Runtime/2D/Renderer/SpriteRenderNodes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/2D/Renderer/SpriteMaskStencilStates.h"
#include "Runtime/Cameras/RenderNodeQueue.h"
#include "Runtime/GfxDevice/BatchRenderNode.h"
#include "Runtime/GfxDevice/BatchVertexTransform.h"
#include "Runtime/GfxDevice/DynamicBatching.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/InstancingDraw.h"
#include "Runtime/GfxDevice/MeshBuffers.h"
#include "Runtime/GfxDevice/SharedMeshData.h"
#include "Runtime/RenderPaths/RenderNodeBatcher.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Tests/Support/GfxDevice/GeometryTestDevice.h"
#include "Tests/Support/Graphics/FakeSpriteTextures.h"
#include "Tests/Support/Graphics/SpriteMeshBuilder.h"
#include "Tests/Support/Shaders/ScopedPropertySheetDeviceServices.h"

namespace
{
using orvan::test::FakeSpriteTextures;

// The texture id that the fake texture set and the sprite meshes have in common; UV generation
// looks the texture up by it.
constexpr int32_t kNodesTexture = 7;
// A vertex with these channels takes 24 bytes: three floats of position (12), a packed colour (4)
// and two floats of UV (8). That is the stride the tests expect.
constexpr uint32_t kNodesPositionColorUV = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);
// What applying a pass whose vertex program reads those channels returns.
constexpr int32_t kNodesPassId = int32_t(kNodesPositionColorUV);

// Keeps what the sprite drawing asks of the device, in order.
class SpriteDrawDevice : public orvan::test::GeometryTestDevice
{
public:
    void OpenDynamicBatch(uint32_t requested, uint32_t available, int stride, VertexDeclaration* declaration, int vertices, int indices,
        int topology) override
    {
        // The text reads stride, vertices, indices, so "open 24 8 12" is a run of two quads.
        events.push_back("open " + std::to_string(stride) + " " + std::to_string(vertices) + " " + std::to_string(indices));
        GeometryTestDevice::OpenDynamicBatch(requested, available, stride, declaration, vertices, indices, topology);
    }
    void AppendBatchMesh(const DynamicBatchMesh& mesh) override
    {
        // The description is copied, but the vertex pointers in it still refer to the sprite's
        // mesh, so they are meaningful only while that mesh is alive.
        appended.push_back(mesh);
        events.push_back("append " + std::to_string(mesh.vertexCount));
        GeometryTestDevice::AppendBatchMesh(mesh);
    }
    void CloseDynamicBatch(int transformType) override
    {
        events.push_back("close");
        GeometryTestDevice::CloseDynamicBatch(transformType);
    }
    void ApplyStencilState(const DeviceStencilState* state, int reference) override
    {
        events.push_back("stencil " + std::to_string(state->sourceState.stencilFuncFront) + " ref " + std::to_string(reference));
        GeometryTestDevice::ApplyStencilState(state, reference);
    }
    void ApplyPropertySheet(const ShaderPropertySheet* sheet) override
    {
        // A null sheet can't be searched for properties, so it gets an event text of its own.
        if (sheet == nullptr)
        {
            events.push_back("sheet none");
            GeometryTestDevice::ApplyPropertySheet(sheet);
            return;
        }
        FastPropertyName color, flip;
        InitFastPropertyName(color, "_RendererColor");
        InitFastPropertyName(flip, "_Flip");
        std::string text = "sheet";
        const int c = sheet->FindProperty(color, kShaderPropVector);
        const int f = sheet->FindProperty(flip, kShaderPropVector);
        // A negative index means the sheet lacks the property, which is then left out of the text.
        // A sheet with neither property is recorded as plain "sheet".
        if (c >= 0)
        {
            const Vector4f v = sheet->GetVector(c);
            text += " color " + std::to_string(v.x) + "," + std::to_string(v.y) + "," + std::to_string(v.z) + "," + std::to_string(v.w);
        }
        if (f >= 0)
        {
            const Vector4f v = sheet->GetVector(f);
            text += " flip " + std::to_string(v.x) + "," + std::to_string(v.y) + "," + std::to_string(v.z) + "," + std::to_string(v.w);
        }
        events.push_back(text);
        GeometryTestDevice::ApplyPropertySheet(sheet);
    }
    void DrawGeometry(GfxBuffer* indexBuffer, int indexStride, GfxBuffer* const* streams, const int* strides, int streamCount,
        const DrawRangeRecord* ranges, int rangeCount, VertexDeclaration* declaration) override
    {
        // Only the first range's index count goes into the text; the base device's draw record is
        // used where more detail is needed.
        events.push_back("draw " + std::to_string(ranges[0].indexCount));
        GeometryTestDevice::DrawGeometry(indexBuffer, indexStride, streams, strides, streamCount, ranges, rangeCount, declaration);
    }
    void ReleaseSharedMeshData(SharedMeshData* data) override
    {
        ++releasedMeshes;
        GeometryTestDevice::ReleaseSharedMeshData(data);
    }

    // Matches by prefix: "open" counts runs of whatever size, but "draw 6" would also count "draw
    // 6000". Pass the longer text where that difference matters.
    size_t Count(const std::string& prefix) const
    {
        size_t n = 0;
        for (const std::string& e : events)
            n += e.rfind(prefix, 0) == 0;
        return n;
    }

    std::vector<std::string> events;
    std::vector<DynamicBatchMesh> appended;
    int releasedMeshes = 0;
};

class SpriteRenderNodesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Started once for the process, as the engine does: the drawing caches its names.
        static const bool s_Names = (InitializeFastPropertyNames(), true);
        (void)s_Names;
        m_Previous = GetGfxDeviceInstancePointer();
        SetGfxDeviceInstance(&device);
        textures.Add(kNodesTexture, 4, 4);
        // Made after the device is installed and with that same device, since the sprite draws
        // bind these states on it.
        CreateSpriteMaskStencilStates(device);
    }
    void TearDown() override
    {
        // The queue goes first: its nodes still hold mesh and buffer references, and giving them
        // back needs the device. The sprites' own references follow, then the stencil states, and
        // last the previous global device returns.
        queue.Clear();
        sprites.clear();
        ForgetSpriteMaskStencilStates();
        SetGfxDeviceInstance(m_Previous);
    }

    // Render data of a 4 x 4 pixel sprite at 4 pixels per unit, with UVs and device buffers.
    SpriteRenderData& NewSprite(uint32_t vertices = 4, uint32_t subMeshes = 1)
    {
        // Held by pointer, so a reference returned from here stays valid when later calls make the
        // vector grow.
        sprites.push_back(std::make_unique<SpriteRenderData>());
        SpriteRenderData& data = *sprites.back();
        orvan::test::SpriteMeshShape shape;
        shape.vertices = vertices;
        shape.subMeshes = subMeshes;
        orvan::test::MakeSpriteMesh(data, kNodesTexture, shape);
        data.GenerateUVs(textures, false, shape.pivot, shape.rect);
        // The upload comes after the UVs are generated, so that the device buffers contain them.
        data.UploadIfDirty();
        return data;
    }

    // A node drawing the sprite at x, holding its own references as the preparation passes do.
    uint32_t AddNode(SpriteRenderData& sprite, float x = 0.0f, int32_t maskInteraction = 0, ColorRGBAf color = ColorRGBAf(1, 1, 1, 1), bool flipX = false)
    {
        const uint32_t index = uint32_t(queue.GetNodeCount());
        RenderNode& node = *queue.AppendNodes(1);
        node.worldMatrix.SetIdentity();
        node.worldMatrix.Get(0, 3) = x;
        // The record lives in the queue's own buffer, so it is constructed in place and nothing
        // deletes it. Only the references it holds have to be given back.
        auto* record = static_cast<SpriteRenderNodeData*>(AllocateFromNodeBuffer(queue.GetBuffer(), sizeof(SpriteRenderNodeData)));
        new (record) SpriteRenderNodeData();
        // AddMeshReference already counts the new holder, while GetBuffers only returns the
        // pointer, hence the explicit AddRef. ReleaseSpriteNode gives back one of each.
        record->mesh = sprite.AddMeshReference();
        record->buffers = sprite.GetBuffers();
        record->buffers->AddRef();
        record->color[0] = color.r;
        record->color[1] = color.g;
        record->color[2] = color.b;
        record->color[3] = color.a;
        record->flipX = flipX ? 1 : 0;
        record->maskInteraction = maskInteraction;
        node.customData = record;
        node.prepareDraw = &DrawSpriteDynamic;
        node.batchDraw = &DrawSpriteBatch;
        node.cleanup = &ReleaseSpriteNode;
        // Batches walk these records rather than the queue, so the order of AddNode calls is the
        // drawing order.
        records.push_back(RenderNodeDrawRecord{index, 0, 0});
        return index;
    }

    RenderNodeBatch Batch(bool dynamicBatching = true)
    {
        RenderNodeBatch batch;
        // Points into the records vector. Add all nodes before asking for a batch, because a later
        // AddNode may move the storage.
        batch.records = records.data();
        batch.count = uint32_t(records.size());
        batch.flags.dynamicBatchingAllowed = dynamicBatching;
        return batch;
    }

    SpriteDrawDevice device;
    FakeSpriteTextures textures;
    std::vector<std::unique_ptr<SpriteRenderData>> sprites;
    RenderNodeQueue queue;
    std::vector<RenderNodeDrawRecord> records;

private:
    GfxDevice* m_Previous = nullptr;
};

// Reads one value back through the pointer of a buffer write. The copy by memcpy means the byte
// offset needn't be aligned for T, but T has to be trivially copyable.
template<class T>
T ReadVertexAt(GfxDevice& device, GfxBuffer* buffer, size_t byte)
{
    T value;
    std::memcpy(&value, static_cast<const uint8_t*>(device.BeginBufferWrite(buffer, 0, 0)) + byte, sizeof(T));
    return value;
}
}

TEST(SpriteMaskStencilStates, DescriptionsByInteraction)
{
    struct Case
    {
        int32_t interaction;
        bool made;
        uint8_t enable, readMask, writeMask, comparison;
    };
    // Interaction 0 has a valid description with the stencil disabled. Interactions 1 and 2 test
    // with a write mask of 0, so sprites read the mask count without changing it. Values outside 0
    // to 2 are refused, and the output is then not examined.
    const Case cases[] = {{0, true, 0, 0xFF, 0xFF, 8}, {1, true, 1, 0xFF, 0x00, 4}, {2, true, 1, 0xFF, 0x00, 5}, {3, false, 0, 0, 0, 0}, {-1, false, 0, 0, 0, 0}};
    for (const Case& c : cases)
    {
        GfxStencilState d;
        ASSERT_EQ(GetSpriteMaskStencilDescription(c.interaction, d), c.made) << c.interaction;
        if (!c.made)
            continue;
        EXPECT_EQ(d.stencilEnable, c.enable) << c.interaction;
        EXPECT_EQ(d.readMask, c.readMask) << c.interaction;
        EXPECT_EQ(d.writeMask, c.writeMask) << c.interaction;
        EXPECT_EQ(d.stencilFuncFront, c.comparison) << c.interaction;
        EXPECT_EQ(d.stencilFuncBack, c.comparison) << c.interaction;
        // The combined value is zero only if all six operations are zero, so one check covers both
        // faces.
        EXPECT_EQ(d.stencilPassOpFront | d.stencilFailOpFront | d.stencilZFailOpFront | d.stencilPassOpBack | d.stencilFailOpBack | d.stencilZFailOpBack, 0)
            << c.interaction;
    }
    EXPECT_EQ(GetSpriteMaskStencilState(3), nullptr);
}

TEST_F(SpriteRenderNodesTest, DynamicDrawWritesMirroredVerticesWithTheRecordColour)
{
    SpriteRenderData& sprite = NewSprite();
    const ColorRGBAf color(1.0f, 0.5f, 0.0f, 1.0f);
    const uint32_t node = AddNode(sprite, 3.0f, 0, color, true);
    DrawSpriteDynamic(queue.GetNodes(), node, kNodesPassId, 0);

    ASSERT_EQ(device.draws.size(), 1u);
    const orvan::test::RecordedDraw& draw = device.draws[0];
    EXPECT_EQ(draw.strides[0], 24);
    EXPECT_EQ(draw.ranges[0].indexCount, 6u);
    EXPECT_EQ(draw.ranges[0].vertexCount, 4u);
    // Vertex 1 is the lower right corner (0.5, -0.5) of the unit quad; mirrored in x around the
    // pivot, in object space (the world matrix is the device's business on this path).
    const size_t vertex1 = size_t(draw.ranges[0].baseVertex + 1) * 24;
    EXPECT_EQ(ReadVertexAt<float>(device, draw.streams[0], vertex1), -0.5f);
    EXPECT_EQ(ReadVertexAt<float>(device, draw.streams[0], vertex1 + 4), -0.5f);
    // The colour follows the 12 bytes of position, packed to 32 bits. The expected value uses the
    // same conversion, so the rounding of 0.5 can't cause a difference.
    EXPECT_EQ(ReadVertexAt<uint32_t>(device, draw.streams[0], vertex1 + 12), ColorRGBA32(color).rgba);
    // The UV is still that of the unflipped lower right corner. Only the position was mirrored,
    // and that is what turns the picture round.
    const Vector2f uv = ReadVertexAt<Vector2f>(device, draw.streams[0], vertex1 + 16);
    EXPECT_EQ(uv.x, 1.0f);
    EXPECT_EQ(uv.y, 0.0f);
    // Neither the batch-only properties nor a stencil state.
    EXPECT_EQ(device.Count("sheet color"), 0u);
    EXPECT_EQ(device.Count("stencil"), 0u);
}

TEST_F(SpriteRenderNodesTest, StencilOnlyForInteractionOneOrTwo)
{
    SpriteRenderData& sprite = NewSprite();
    const struct
    {
        int32_t interaction;
        const char* expected;
    } cases[] = {{0, ""}, {1, "stencil 4 ref 1"}, {2, "stencil 5 ref 1"}, {3, ""}};
    for (const auto& c : cases)
    {
        device.events.clear();
        // Nodes pile up over the cases, and each draw uses the index returned for its own node;
        // only the events are reset.
        const uint32_t node = AddNode(sprite, 0.0f, c.interaction);
        DrawSpriteDynamic(queue.GetNodes(), node, kNodesPassId, 0);
        std::vector<std::string> stencils;
        for (const std::string& e : device.events)
            if (e.rfind("stencil", 0) == 0)
                stencils.push_back(e);
        if (*c.expected == 0)
            EXPECT_TRUE(stencils.empty()) << c.interaction;
        else
        {
            ASSERT_EQ(stencils.size(), 1u) << c.interaction;
            EXPECT_EQ(stencils[0], c.expected);
            // Set after the chunk is released and before it is drawn.
            EXPECT_EQ(device.events.back().rfind("draw", 0), 0u);
        }
    }
}

TEST_F(SpriteRenderNodesTest, ThousandSmallSpritesOfOneMaterialMakeOneBatch)
{
    SpriteRenderData& sprite = NewSprite();
    for (int i = 0; i < 1000; ++i)
        AddNode(sprite, float(i), 0, ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f), (i & 1) != 0);
    DrawSpriteBatch(queue.GetNodes(), Batch(), kNodesPassId);

    // 1000 quads of 4 vertices and 6 indices add up to 4000 and 6000, within the limits of a
    // single run.
    EXPECT_EQ(device.Count("open 24 4000 6000"), 1u);
    EXPECT_EQ(device.Count("append"), 1000u);
    EXPECT_EQ(device.Count("close"), 1u);
    ASSERT_EQ(device.draws.size(), 1u);
    EXPECT_EQ(device.draws[0].ranges[0].indexCount, 6000u);
    ASSERT_EQ(device.appended.size(), 1000u);
    EXPECT_EQ(device.appended[0].spriteFlags, uint32_t(kTransformVertexSprite | kTransformVertexColor));
    EXPECT_EQ(device.appended[1].spriteFlags, uint32_t(kTransformVertexSprite | kTransformVertexColor | kTransformVertexMirrorX));
    EXPECT_EQ(device.appended[0].color, ColorRGBA32(ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f)).rgba);
    // Each appended mesh carries its own node's matrix, so sprites at different places can share
    // the one draw; node 5 stands at x = 5.
    EXPECT_EQ(device.appended[5].transform.Get(0, 3), 5.0f);
    // The batch path carries colour and flips in the vertices, so the shader gets neutral values.
    EXPECT_EQ(device.Count("sheet color 1.000000,1.000000,1.000000,1.000000 flip 1.000000,1.000000,0.000000,0.000000"), 1u);
}

TEST_F(SpriteRenderNodesTest, RunsSplitByTheirLimits)
{
    struct Case
    {
        const char* name;
        std::vector<uint32_t> vertices;
        std::vector<int32_t> interactions;
        std::vector<std::string> expected;
    };
    // A sprite of n vertices has 3 * (n - 2) indices here: 6 for 4, 894 for 300 and 897 for 301.
    // At three channels 300 vertices may still start a run and 301 may not, though 301 may join
    // one: 4 + 301 gives 305 vertices and 6 + 897 gives 903 indices. In the interaction case the
    // stencil state is bound before the second run opens.
    const Case cases[] = {
        {"a 301-vertex sprite never starts a run", {301, 4}, {0, 0}, {"draw 897", "open 24 4 6", "append 4", "close", "draw 6"}},
        {"but joins one", {4, 301}, {0, 0}, {"open 24 305 903", "append 4", "append 301", "close", "draw 903"}},
        {"a new interaction ends the run", {4, 4, 4}, {0, 0, 1},
            {"open 24 8 12", "append 4", "append 4", "close", "draw 12", "stencil 4 ref 1", "open 24 4 6", "append 4", "close", "draw 6"}},
        {"a sprite of 300 vertices at three channels still starts one", {300}, {0}, {"open 24 300 894", "append 300", "close", "draw 894"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The node indices in the records refer to the queue, so both have to be emptied together.
        queue.Clear();
        records.clear();
        for (size_t i = 0; i < c.vertices.size(); ++i)
            AddNode(NewSprite(c.vertices[i]), 0.0f, c.interactions[i]);
        device.events.clear();
        DrawSpriteBatch(queue.GetNodes(), Batch(), kNodesPassId);
        std::vector<std::string> drawn;
        // Property sheets are left out, because these cases compare only runs, draws and stencil
        // binds.
        for (const std::string& e : device.events)
            if (e.rfind("sheet", 0) != 0)
                drawn.push_back(e);
        EXPECT_EQ(drawn, c.expected);
    }
}

TEST_F(SpriteRenderNodesTest, ASpriteWithItsUVsInAnotherStreamJoinsTheRunAndReadsThemFromThere)
{
    // Both forms lay out to the same batch vertex, so they share a run; each must still copy its
    // UVs from where its own mesh keeps them.
    SpriteRenderData& together = NewSprite();
    SpriteRenderData& apart = NewSprite();
    SharedMeshData* apartMesh = apart.AcquireMesh();
    VertexStreamsLayout streams = DefaultVertexStreamsLayout();
    streams.channels[kShaderChannelTexCoord0] = uint8_t((1 << 4) | kShaderChannelTexCoord0);
    apartMesh->vertexData.Resize(4, 0, 0, streams, DefaultVertexChannelsLayout());
    // Read before the mesh reference is given back. The assert that follows makes sure the UVs
    // really moved to stream 1, since otherwise both sprites would have the same layout and the
    // test would prove nothing.
    const uint8_t apartUvStream = apartMesh->vertexData.GetChannels().channels[kShaderChannelTexCoord0].stream;
    apartMesh->Release();
    ASSERT_EQ(apartUvStream, 1);
    // The separate-stream sprite sits at positions 1 and 4, so the run switches between the
    // layouts in both directions; a UV source kept from the previous node would show up.
    for (SpriteRenderData* sprite : {&together, &apart, &together, &together, &apart})
        AddNode(*sprite);
    DrawSpriteBatch(queue.GetNodes(), Batch(), kNodesPassId);

    EXPECT_EQ(device.Count("open"), 1u);
    ASSERT_EQ(device.appended.size(), 5u);
    for (uint32_t i = 0; i < 5; ++i)
    {
        SCOPED_TRACE(i);
        const VertexData& own = GetSpriteNodeData(queue.GetNode(i))->mesh->vertexData;
        const ChannelInfo& uv = own.GetChannels().channels[kShaderChannelTexCoord0];
        EXPECT_EQ(uv.stream, i == 1 || i == 4 ? 1 : 0);
        // The expected address is the start of the mesh's vertex data plus the offset of the
        // stream plus the offset of the channel within it. The stride must come from that same
        // stream.
        EXPECT_EQ(device.appended[i].extraVertices, own.GetDataPtr() + own.GetStream(uv.stream).offset + uv.offset);
        EXPECT_EQ(device.appended[i].extraStride, own.GetStream(uv.stream).stride);
    }
}

TEST_F(SpriteRenderNodesTest, IndexTotalsCloseARun)
{
    // 894 indices each: 35 fit under 32000, the 36th starts the next run.
    SpriteRenderData& sprite = NewSprite(300);
    for (int i = 0; i < 40; ++i)
        AddNode(sprite);
    DrawSpriteBatch(queue.GetNodes(), Batch(), kNodesPassId);
    // 35 * 894 is 31290 and one more sprite would make 32184, above 32000. The first run therefore
    // holds 35 * 300 = 10500 vertices, and the 5 sprites left over make 1500 vertices and 4470
    // indices.
    EXPECT_EQ(device.Count("open 24 10500 31290"), 1u);
    EXPECT_EQ(device.Count("open 24 1500 4470"), 1u);
    EXPECT_EQ(device.Count("append"), 40u);
}

TEST_F(SpriteRenderNodesTest, WithoutDynamicBatchingEachNodeIsDrawnAlone)
{
    SpriteRenderData& sprite = NewSprite();
    AddNode(sprite, 1.0f);
    AddNode(sprite, 2.0f);
    DrawSpriteBatch(queue.GetNodes(), Batch(false), kNodesPassId);
    EXPECT_EQ(device.Count("open"), 0u);
    EXPECT_EQ(device.Count("draw 6"), 2u);
    // The world matrix left on the device is that of the second node, so each single draw sets its
    // own and the order is kept.
    EXPECT_EQ(device.QueryWorldMatrix().Get(0, 3), 2.0f);
}

TEST_F(SpriteRenderNodesTest, InstancingTakesTheWholeBatchAndGetsEachNodesDescription)
{
    SpriteRenderData& sprite = NewSprite();
    AddNode(sprite, 1.0f);
    AddNode(sprite, 2.0f);
    // The instanced draw names each draw's first instance in a sheet of its own.
    ScopedPropertySheetDeviceServices sheetServices;
    InstancingDrawParams instancing;
    instancing.maxInstances = 1000;
    // Dynamic batching stays allowed in this batch, so the test also shows that instancing is
    // preferred when both are possible.
    RenderNodeBatch batch = Batch();
    batch.instancing = &instancing;
    DrawSpriteBatch(queue.GetNodes(), batch, kNodesPassId);
    // One instanced draw of both nodes, from the sprite's own device buffers.
    ASSERT_EQ(device.draws.size(), 1u);
    const orvan::test::RecordedDraw& draw = device.draws[0];
    EXPECT_EQ(draw.indexBuffer, sprite.GetBuffers()->indexBuffer);
    ASSERT_EQ(draw.streams.size(), 1u);
    EXPECT_EQ(draw.streams[0], sprite.GetBuffers()->streams[0].buffer);
    ASSERT_EQ(draw.ranges.size(), 1u);
    EXPECT_EQ(draw.ranges[0].indexCount, 6u);
    EXPECT_EQ(draw.ranges[0].instanceCount, 2u);
    EXPECT_EQ(device.Count("open"), 0u);

    // A record that fits no instance per draw: each node is drawn alone instead.
    device.draws.clear();
    device.events.clear();
    // The batch holds a pointer to these parameters, so the change reaches it without building a
    // new one.
    instancing.maxInstances = 0;
    DrawSpriteBatch(queue.GetNodes(), batch, kNodesPassId);
    EXPECT_EQ(device.Count("draw 6"), 2u);
    // Even though dynamic batching is allowed, the nodes are not gathered into a run once the
    // instanced path has refused them.
    EXPECT_EQ(device.Count("open"), 0u);
}

// Nodes the node batcher draws one by one reach the single draw with the applied pass's id: the
// vertices hold exactly the channels that pass reads, and a pass that failed draws nothing.
TEST_F(SpriteRenderNodesTest, TheNodeBatchersSingleDrawsWriteTheAppliedPassesChannels)
{
    SpriteRenderData& sprite = NewSprite();
    AddNode(sprite, 1.0f);
    AddNode(sprite, 2.0f);
    struct Case
    {
        const char* name;
        int32_t passId;
        size_t draws;
        int stride;
    };
    // The stride follows the pass: 24 bytes for position, colour and UV, but 12 when only the
    // position is read. An id of -1 must produce no draw at all.
    const Case cases[] = {
        {"position, colour and UV", kNodesPassId, 2, 24},
        {"position only", int32_t(1u << kShaderChannelVertex), 2, 12},
        {"no pass applied", -1, 0, 0},
    };
    for (const Case& c : cases)
    {
        device.draws.clear();
        RenderNodeBatcher batcher(device, queue.GetNodes(), true, false, false);
        // The pass id and flags are set directly, standing in for a pass that has been applied; a
        // failed one has no flags.
        batcher.m_PassId = c.passId;
        batcher.m_PassFlags = c.passId != -1 ? RenderNodeBatcher::kPassBatchable : 0;
        for (const RenderNodeDrawRecord& record : records)
            batcher.AddNodeDraw(record);
        // Collected nodes must be flushed before the draws are counted.
        batcher.FlushNodeDraws();
        ASSERT_EQ(device.draws.size(), c.draws) << c.name;
        for (const orvan::test::RecordedDraw& draw : device.draws)
            EXPECT_EQ(draw.strides[0], c.stride) << c.name;
        // Without a draw there is no node matrix to expect, so the last node's x = 2 is checked
        // only for the other cases.
        if (c.draws != 0)
        {
            EXPECT_EQ(device.QueryWorldMatrix().Get(0, 3), 2.0f) << c.name;
        }
    }
}

TEST_F(SpriteRenderNodesTest, ReleaseGivesBackBothReferencesThroughTheDevice)
{
    SpriteRenderData& sprite = NewSprite();
    SharedMeshData* mesh = sprite.AddMeshReference();
    // This count includes the temporary reference taken one line above. After that is released and
    // a node takes its own, the count is the same again: if the sprite holds 1, it reads 2 here,
    // falls to 1, and returns to 2 with the node.
    const int32_t meshCount = mesh->refCount.load();
    mesh->Release();
    MeshBuffers* buffers = sprite.GetBuffers();
    const int32_t buffersCount = buffers->refCount.load();
    const uint32_t node = AddNode(sprite);
    EXPECT_EQ(mesh->refCount.load(), meshCount);
    EXPECT_EQ(buffers->refCount.load(), buffersCount + 1);
    ReleaseSpriteNode(queue, node);
    // Counts calls that went through the device, which shows that the node doesn't release the
    // mesh behind its back.
    EXPECT_EQ(device.releasedMeshes, 1);
    EXPECT_EQ(mesh->refCount.load(), meshCount - 1);
    EXPECT_EQ(buffers->refCount.load(), buffersCount);
    // Clearing the queue afterwards releases nothing twice.
    queue.Clear();
    EXPECT_EQ(device.releasedMeshes, 1);
}

TEST(SpriteNodeBounds, AroundThePivot)
{
    struct Case
    {
        const char* name;
        Vector2f pivot;
        bool flipX, flipY;
        Vector3f centre, extent;
    };
    const AABB box(Vector3f(1.0f, 2.0f, 3.0f), Vector3f(2.0f, 1.0f, 0.5f));
    // In x and y the expected extent is the box's times the larger of p and 1 - p, and the centre
    // moves by the extent times 2p - 1, with the sign turned by a flip. For the quarter pivot, x
    // gives 1 + 2 * -0.5 = 0 with extent 2 * 0.75 = 1.5, while the flipped y gives 2 + 1 * 0.5 =
    // 2.5. Depth is left as it was.
    const Case cases[] = {
        {"centred pivot halves the box", {0.5f, 0.5f}, false, false, {1.0f, 2.0f, 3.0f}, {1.0f, 0.5f, 0.5f}},
        {"lower left pivot", {0.0f, 0.0f}, false, false, {-1.0f, 1.0f, 3.0f}, {2.0f, 1.0f, 0.5f}},
        {"lower left pivot, flipped in x", {0.0f, 0.0f}, true, false, {3.0f, 1.0f, 3.0f}, {2.0f, 1.0f, 0.5f}},
        {"quarter pivot, flipped in y", {0.25f, 0.25f}, false, true, {0.0f, 2.5f, 3.0f}, {1.5f, 0.75f, 0.5f}},
    };
    for (const Case& c : cases)
    {
        RenderNode node;
        node.worldMatrix.SetIdentity();
        SetNodeBoundsAroundPivot(node, box, c.pivot, c.flipX, c.flipY);
        EXPECT_EQ(node.localAABB.m_Center, c.centre) << c.name;
        EXPECT_EQ(node.localAABB.m_Extent, c.extent) << c.name;
        // The matrix is the identity, so the world centre has to equal the local one.
        EXPECT_EQ(node.worldAABB.m_Center, c.centre) << c.name;
    }
    // The world box follows the node's matrix: centre through it, extent by its absolute terms.
    RenderNode node;
    node.worldMatrix.SetIdentity();
    node.worldMatrix.Get(0, 0) = -2.0f;
    node.worldMatrix.Get(1, 3) = 10.0f;
    SetNodeBounds(node, box);
    // Scaling x by -2 and moving y by 10 takes the centre (1, 2, 3) to (-2, 12, 3). The x extent
    // becomes 2 * 2 = 4, because a negative scale must not give a negative size.
    EXPECT_EQ(node.worldAABB.m_Center, Vector3f(-2.0f, 12.0f, 3.0f));
    EXPECT_EQ(node.worldAABB.m_Extent, Vector3f(4.0f, 1.0f, 0.5f));
}

TEST_F(SpriteRenderNodesTest, InstancedDescriptionsDrawQuadsFromTheirTriangleCopyAndRefuseEmptyGeometry)
{
    SpriteRenderData& sprite = NewSprite();
    const uint32_t node = AddNode(sprite);
    // The record is edited in place below, and it points at the sprite's shared mesh and buffers,
    // so each change has to be undone before the next check.
    SpriteRenderNodeData& record = *const_cast<SpriteRenderNodeData*>(GetSpriteNodeData(queue.GetNode(node)));
    const RenderNode& instanced = queue.GetNode(node);
    MeshDrawBuffers buffers;
    DrawRangeRecord range;
    ASSERT_TRUE(GetSpriteInstancedDraw(device, instanced, kNodesPositionColorUV, 0, buffers, range));
    EXPECT_EQ(range.topology, kMeshTopologyTriangles);
    EXPECT_EQ(range.indexCount, 6u);
    EXPECT_EQ(range.vertexCount, 4u);

    // A quad range is drawn from its triangulated copy.
    SubMesh& subMesh = record.mesh->m_SubMeshes[0];
    const SubMesh saved = subMesh;
    subMesh.topology = kMeshTopologyQuads;
    // Only the description is examined and nothing is drawn, so these numbers needn't point at
    // real indices. The byte offset 12 has to come back as the start of the range.
    subMesh.triangleCopyFirstByte = 12;
    subMesh.triangleCopyIndexCount = 6;
    ASSERT_TRUE(GetSpriteInstancedDraw(device, instanced, kNodesPositionColorUV, 0, buffers, range));
    EXPECT_EQ(range.topology, kMeshTopologyTriangles);
    EXPECT_EQ(range.firstIndexByte, 12u);
    subMesh = saved;

    // No index buffer, or no vertex format: nothing to describe.
    GfxBuffer* indexBuffer = record.buffers->indexBuffer;
    record.buffers->indexBuffer = nullptr;
    EXPECT_FALSE(GetSpriteInstancedDraw(device, instanced, kNodesPositionColorUV, 0, buffers, range));
    // Put back before the format is tested, so that the next refusal can come only from the
    // missing format.
    record.buffers->indexBuffer = indexBuffer;
    MeshVertexFormat* format = record.buffers->format;
    record.buffers->format = nullptr;
    EXPECT_FALSE(GetSpriteInstancedDraw(device, instanced, kNodesPositionColorUV, 0, buffers, range));
    // The sprite and the node still share these buffers, and tear-down releases them, so they must
    // be whole again by then.
    record.buffers->format = format;
}
