// A canvas's update through batch building on a device that keeps buffer bytes: batches, draw
// calls and the vertex and index bytes the geometry write produces, the same with and without
// worker threads, and buffers that are kept while they are large enough.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Jobs/BlockRanges.h"
#include "Runtime/Jobs/JobScheduling.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Objects/XRDevice.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Cameras/CameraRegistry.h"
#include "Runtime/Cameras/CullingScene.h"
#include "Runtime/Cameras/RenderNode.h"
#include "Runtime/Cameras/RenderNodeQueue.h"
#include "Runtime/GfxDevice/SharedMeshData.h"
#include "Runtime/UI/CanvasBatchRenderer.h"
#include "Runtime/UI/CanvasDrawing.h"
#include "Tests/Support/Cameras/CullingSceneTestScope.h"
#include "Tests/Runtime/UI/CanvasTestObjects.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Support/LogCapture.h"

namespace
{
using orvan::test::CanvasTest;

class CanvasBatchPipelineTest : public CanvasTest
{
protected:
    void SetUp() override
    {
        CanvasTest::SetUp();
        previous = GetGfxDeviceInstancePointer();
        SetGfxDeviceInstance(&device);
        canvas = CanvasObject("Canvas");
        materialA = CreateObject<Material>();
        materialB = CreateObject<Material>();
        made = {materialA, materialB};
    }
    void TearDown() override
    {
        // The buffers go back to the device that made them.
        canvas->ClearBatches();
        for (Object* object : made)
            DeleteObject(object);
        SetGfxDeviceInstance(previous);
        CanvasTest::TearDown();
    }
    // A quad of 4 vertices and 6 indices over [x, x + width] x [0, 10].
    Mesh* Quad(float x, float width = 10.0f)
    {
        Mesh* mesh = CreateObject<Mesh>();
        mesh->Reset();
        const Vector3f corners[4] = {{x, 0, 0}, {x, 10, 0}, {x + width, 10, 0}, {x + width, 0, 0}};
        mesh->SetVertices(corners, 4);
        const uint32_t indices[6] = {0, 1, 2, 2, 3, 0};
        mesh->SetSubMeshCount(1, false);
        mesh->SetIndices(indices, 6, 0, kMeshTopologyTriangles, true, 0);
        made.push_back(mesh);
        return mesh;
    }
    UI::CanvasRenderer* QuadRenderer(float x, Material* material, const ColorRGBAf& color, float width = 10.0f)
    {
        UI::CanvasRenderer* renderer = RendererObject("Quad", TransformOf(canvas));
        renderer->SetMesh(Quad(x, width));
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(material, 0);
        renderer->SetColor(color);
        return renderer;
    }
    std::vector<uint8_t> BufferBytes(GfxBuffer* buffer, size_t bytes)
    {
        const uint8_t* data = static_cast<const uint8_t*>(device.BeginBufferWrite(buffer, 0, bytes));
        return data != nullptr ? std::vector<uint8_t>(data, data + bytes) : std::vector<uint8_t>();
    }
    std::vector<uint8_t> VertexBytes()
    {
        UI::CanvasBatchSet& set = canvas->GetBatchSet();
        UI::WaitCanvasBatches(set);
        return set.geometry != nullptr ? BufferBytes(set.geometry->vertexBuffer, set.geometry->vertexBufferSize) : std::vector<uint8_t>();
    }
    std::vector<uint16_t> Indices()
    {
        UI::CanvasBatchSet& set = canvas->GetBatchSet();
        UI::WaitCanvasBatches(set);
        const std::vector<uint8_t> bytes = BufferBytes(set.geometry->indexBuffer, set.geometry->indexBufferSize);
        std::vector<uint16_t> out(bytes.size() / 2);
        std::memcpy(out.data(), bytes.data(), out.size() * 2);
        return out;
    }
    static ColorRGBA32 VertexColor(const std::vector<uint8_t>& bytes, size_t vertex)
    {
        ColorRGBA32 c;
        std::memcpy(&c, bytes.data() + vertex * 24 + 12, 4);
        return c;
    }

    // count flat 10 x 10 quads of data's mesh in rows of 100 on a 20-unit pitch, each holding a reference to it;
    // material(i) names quad i's material.
    template<class MaterialOf>
    static std::vector<UI::CanvasRenderElement> FlatQuadGrid(size_t count, SharedMeshData* data, MaterialOf material)
    {
        std::vector<UI::CanvasRenderElement> elements(count);
        for (size_t i = 0; i < elements.size(); ++i)
        {
            UI::CanvasRenderElement& e = elements[i];
            const float x = float(i % 100) * 20.0f, y = float(i / 100) * 20.0f;
            e.canvasMatrix.m_Data[12] = x;
            e.canvasMatrix.m_Data[13] = y;
            e.canvasBounds = MinMaxBox(Vector3f(x, y, 0), Vector3f(x + 10, y + 10, 0));
            e.rectLow = Vector4f(x, y, -(x + 10), -(y + 10));
            e.rectHigh = Vector4f(x + 10, y + 10, -x, -y);
            e.isFlat = 1;
            e.drawnSubMeshCount = 1;
            e.materialIds[0] = material(i)->GetInstanceID();
            e.subMeshes[0] = UI::CanvasSubMeshRange{0, 6, 0, 0, 4};
            data->AddRef();
            e.meshData = data;
        }
        return elements;
    }

    orvan::test::RecordingGfxDevice device;
    GfxDevice* previous = nullptr;
    UI::Canvas* canvas = nullptr;
    Material* materialA = nullptr;
    Material* materialB = nullptr;
    std::vector<Object*> made;
};

TEST_F(CanvasBatchPipelineTest, OneMaterialMakesOneDrawCallWithColouredCanvasSpaceVertices)
{
    QuadRenderer(0, materialA, ColorRGBAf(1, 0, 0, 1));
    QuadRenderer(20, materialA, ColorRGBAf(0, 1, 0, 0.5f));
    UpdateCanvases();
    const UI::CanvasBatchSet& set = canvas->GetBatchSet();
    ASSERT_EQ(set.batches.size(), 1u);
    EXPECT_EQ(set.batches[0].materialId, materialA->GetInstanceID());
    ASSERT_EQ(set.batches[0].drawCallCount, 1);
    const DrawRangeRecord& range = set.drawCalls[0].range;
    EXPECT_EQ(range.indexCount, 12u);
    EXPECT_EQ(range.vertexCount, 8u);
    EXPECT_EQ(range.baseVertex, 0u);
    EXPECT_EQ(set.channelMask, 0x19u);

    const std::vector<uint8_t> vertices = VertexBytes();
    ASSERT_EQ(vertices.size(), 8u * 24);
    EXPECT_EQ(VertexColor(vertices, 0), ColorRGBA32(255, 0, 0, 255));
    EXPECT_EQ(VertexColor(vertices, 4), ColorRGBA32(0, 255, 0, 128));
    float x = 0;
    std::memcpy(&x, vertices.data() + 4 * 24, 4);
    EXPECT_FLOAT_EQ(x, 20.0f);
    EXPECT_EQ(Indices(), (std::vector<uint16_t>{0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4}));
}

TEST_F(CanvasBatchPipelineTest, MaterialsSplitBatchesAndAnInvisibleCanvasDrawsNothing)
{
    QuadRenderer(0, materialB, ColorRGBAf(1, 1, 1, 1));
    QuadRenderer(20, materialA, ColorRGBAf(1, 1, 1, 1));
    UI::CanvasRenderer* hidden = QuadRenderer(40, materialA, ColorRGBAf(1, 1, 1, 0));
    UpdateCanvases();
    const UI::CanvasBatchSet& set = canvas->GetBatchSet();
    ASSERT_EQ(set.batches.size(), 2u);
    // Apart from each other, so ordered by material ID; the transparent one is left out.
    const int32_t lower = std::min(materialA->GetInstanceID(), materialB->GetInstanceID());
    EXPECT_EQ(set.batches[0].materialId, lower);
    EXPECT_EQ(set.drawCalls[0].range.vertexCount + set.drawCalls[1].range.vertexCount, 8u);
    (void)hidden;

    UI::CanvasGroup* group = Add<UI::CanvasGroup>(TransformOf(canvas));
    group->SetAlpha(0.0f);
    UpdateCanvases();
    EXPECT_TRUE(canvas->GetBatchSet().batches.empty());
}

// A renderer without a material draws nothing wherever it stands: first in the canvas (before any
// material was found live), between two that have one, and in a later block of the gather.
TEST_F(CanvasBatchPipelineTest, ARendererWithoutAMaterialDrawsNothing)
{
    const struct
    {
        const char* name;
        std::vector<bool> hasMaterial;
        int workers;
    } cases[] = {
        {"first", {false, true}, 0},
        {"between", {true, false, true}, 0},
        {"first of a later block", std::vector<bool>(3000, true), 3},
    };
    for (const auto& c : cases)
    {
        std::vector<bool> has = c.hasMaterial;
        // Wherever the blocks start, one of them starts without a material.
        if (c.workers > 0)
            for (size_t i : {1000, 2000})
                std::fill(has.begin() + long(i), has.begin() + long(i) + 100, false);
        canvas = CanvasObject(c.name);
        for (size_t i = 0; i < has.size(); ++i)
            QuadRenderer(float(i % 50) * 20.0f, has[i] ? materialA : nullptr, ColorRGBAf(1, 1, 1, 1));
        if (c.workers > 0)
        {
            CreateJobQueue("Job", "Worker", c.workers);
            InitializeJobSystem();
        }
        UpdateCanvases();
        UI::CanvasBatchSet& set = canvas->GetBatchSet();
        UI::WaitCanvasBatches(set);
        uint32_t vertices = 0;
        for (const UI::CanvasBatch& batch : set.batches)
        {
            EXPECT_EQ(batch.materialId, materialA->GetInstanceID()) << c.name;
            for (int d = 0; d < batch.drawCallCount; ++d)
                vertices += set.drawCalls[size_t(batch.firstDrawCall + d)].range.vertexCount;
        }
        const size_t withMaterial = size_t(std::count(has.begin(), has.end(), true));
        EXPECT_EQ(vertices, 4u * withMaterial) << c.name;
        canvas->ClearBatches();
        if (c.workers > 0)
        {
            ShutdownJobSystem();
            DestroyJobSystem();
        }
        canvas->GetGameObject().SetActive(false);
    }
}

// The write reads each item through its own mesh and range, whatever the item before it drew: a mesh with
// vertex colours between two without, and a range of the same mesh whose indices leave its vertices (left
// out: no vertex written, every index on its first slot).
TEST_F(CanvasBatchPipelineTest, EachItemIsWrittenFromItsOwnMeshAndRange)
{
    Mesh* plain = Quad(0);
    Mesh* coloured = Quad(0);
    const ColorRGBA32 colours[4] = {{10, 20, 30, 40}, {50, 60, 70, 80}, {90, 100, 110, 120}, {130, 140, 150, 160}};
    ASSERT_TRUE(coloured->SetChannelValues(kShaderChannelColor, {kVertexFormatColor, 4}, colours, 4));
    SharedMeshData* plainData = plain->AcquireSharedMeshData();
    SharedMeshData* colouredData = coloured->AcquireSharedMeshData();
    const struct
    {
        SharedMeshData* mesh;
        uint32_t firstVertex;
        uint32_t vertexCount;
        float x;
        bool written;
    } cases[] = {
        {plainData, 0, 4, 100, true},
        {colouredData, 0, 4, 200, true},
        {plainData, 0, 4, 300, true},
        // Index 0 lies before the range.
        {plainData, 1, 3, 400, false},
    };
    std::vector<UI::CanvasRenderItem> items;
    for (const auto& c : cases)
    {
        UI::CanvasRenderItem item;
        item.meshData = c.mesh;
        item.firstVertex = c.firstVertex;
        item.vertexCount = c.vertexCount;
        item.indexCount = 6;
        item.canvasMatrix.SetIdentity();
        item.canvasMatrix.m_Data[12] = c.x;
        item.drawn = 1;
        items.push_back(item);
    }
    std::vector<uint8_t> vertices(15 * 24, 0xAB);
    std::vector<uint16_t> indices(24, 0xABCD);
    UI::WriteCanvasGeometryItems(items.data(), items.size(), 0, false, vertices.data(), vertices.size(), reinterpret_cast<uint8_t*>(indices.data()),
        indices.size() * 2);
    uint32_t at = 0;
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const auto& c = cases[i];
        for (uint32_t v = 0; v < c.vertexCount; ++v)
        {
            const uint8_t* out = vertices.data() + size_t(at + v) * 24;
            float x = 0;
            std::memcpy(&x, out, 4);
            ColorRGBA32 colour;
            std::memcpy(&colour, out + 12, 4);
            if (!c.written)
            {
                EXPECT_EQ(x, 0.0f) << i;
                EXPECT_EQ(colour, ColorRGBA32(0, 0, 0, 0)) << i;
                continue;
            }
            const float corner = (c.firstVertex + v) >= 2 ? 10.0f : 0.0f;
            EXPECT_EQ(x, c.x + corner) << i << " vertex " << v;
            EXPECT_EQ(colour, c.mesh == colouredData ? colours[c.firstVertex + v] : ColorRGBA32(255, 255, 255, 255)) << i << " vertex " << v;
        }
        const uint16_t quad[6] = {0, 1, 2, 2, 3, 0};
        for (int j = 0; j < 6; ++j)
            EXPECT_EQ(indices[i * 6 + size_t(j)], c.written ? uint16_t(at + quad[j]) : uint16_t(at)) << i << " index " << j;
        at += c.vertexCount;
    }
    plainData->Release();
    colouredData->Release();
}

// A run of quads on one range stops at the first quad the buffers cannot hold, whichever of them runs out
// first and after whatever came before the run: nothing is written past either size.
TEST_F(CanvasBatchPipelineTest, ARunOfOneRangeStopsWhereTheBuffersEnd)
{
    SharedMeshData* data = Quad(0)->AcquireSharedMeshData();
    const struct
    {
        const char* name;
        uint32_t firstVertex, firstIndex;
        uint32_t vertexRoom, indexRoom;
        uint32_t written;
    } cases[] = {
        {"both fit", 0, 0, 24, 36, 6},
        {"vertices run out", 0, 0, 4 * 4 + 3, 36, 4},
        {"indices run out", 0, 0, 24, 3 * 6 + 5, 3},
        {"after earlier items", 8, 12, 8 + 2 * 4 + 1, 12 + 36, 2},
        {"nothing fits", 8, 12, 8 + 3, 12 + 36, 0},
    };
    const uint32_t quads = 6;
    for (const auto& c : cases)
    {
        // Each item holds a reference, given back whether it is written or left out.
        const int32_t references = data->refCount.load();
        std::vector<UI::CanvasWriteItem> items(quads);
        for (uint32_t k = 0; k < quads; ++k)
        {
            items[k].canvasMatrix.SetIdentity();
            items[k].canvasMatrix.m_Data[12] = 100.0f * float(k + 1);
            items[k].color = ColorRGBAf(1, 1, 1, 1);
            items[k].meshData = data;
            items[k].subMesh = UI::CanvasSubMeshRange{0, 6, 0, 0, 4};
            data->AddRef();
        }
        // Larger than the sizes given, so a write past them shows.
        std::vector<uint8_t> vertices(size_t(c.firstVertex + quads * 4 + 8) * 24, 0xAB);
        std::vector<uint16_t> indices(c.firstIndex + quads * 6 + 8, 0xABCD);
        UI::WriteCanvasGeometryRun(items.data(), quads, 0, c.firstVertex, c.firstIndex, 0, false, vertices.data(), size_t(c.vertexRoom) * 24,
            reinterpret_cast<uint8_t*>(indices.data()), size_t(c.indexRoom) * 2);
        EXPECT_EQ(data->refCount.load(), references) << c.name;
        const uint16_t quad[6] = {0, 1, 2, 2, 3, 0};
        for (uint32_t k = 0; k < c.written; ++k)
        {
            float x = 0;
            std::memcpy(&x, vertices.data() + size_t(c.firstVertex + k * 4 + 2) * 24, 4);
            EXPECT_EQ(x, 100.0f * float(k + 1) + 10.0f) << c.name << " quad " << k;
            for (int j = 0; j < 6; ++j)
                EXPECT_EQ(indices[c.firstIndex + k * 6 + uint32_t(j)], uint16_t(c.firstVertex + k * 4 + quad[j])) << c.name << " quad " << k;
        }
        const size_t vertexEnd = size_t(c.firstVertex + c.written * 4) * 24;
        EXPECT_EQ(size_t(std::count(vertices.begin() + vertexEnd, vertices.end(), uint8_t(0xAB))), vertices.size() - vertexEnd) << c.name;
        const size_t indexEnd = c.firstIndex + c.written * 6;
        EXPECT_EQ(size_t(std::count(indices.begin() + indexEnd, indices.end(), uint16_t(0xABCD))), indices.size() - indexEnd) << c.name;
    }
    data->Release();
}

// The items of a run on one range each put the range's corners through their own matrix (each coordinate
// summed as m[j]*x + m[4+j]*y + m[8+j]*z + m[12+j], in that order) beside the corner's own texture coordinates,
// for a quad with and without them and for a range of another size.
TEST_F(CanvasBatchPipelineTest, EachItemOfARunTransformsTheRangesCornersWithItsOwnMatrix)
{
    const Vector3f corners[4] = {{1, 2, 3}, {-4, 5, 0.5f}, {7, -8, -9}, {2.5f, -1, 4}};
    const float st[8] = {0.125f, 0.25f, 0.375f, 0.5f, 0.625f, 0.75f, 0.875f, 1.0f};
    // A mesh of the first count corners, fanned into triangles from the first.
    auto cornerMesh = [&](uint32_t count, bool textured) {
        Mesh* mesh = CreateObject<Mesh>();
        made.push_back(mesh);
        mesh->Reset();
        mesh->SetVertices(corners, count);
        if (textured)
            mesh->SetChannelValues(kShaderChannelTexCoord0, {kVertexFormatFloat, 2}, st, count);
        mesh->SetSubMeshCount(1, false);
        const uint32_t fan[6] = {0, 1, 2, 2, 3, 0};
        mesh->SetIndices(fan, count == 4 ? 6 : 3, 0, kMeshTopologyTriangles, true, 0);
        return mesh;
    };
    const struct
    {
        const char* name;
        uint32_t vertexCount, indexCount;
        bool textured;
    } cases[] = {
        {"plain quad", 4, 6, false},
        {"textured quad", 4, 6, true},
        {"textured triangle", 3, 3, true},
    };
    const uint32_t runLength = 3;
    for (const auto& c : cases)
    {
        SharedMeshData* data = cornerMesh(c.vertexCount, c.textured)->AcquireSharedMeshData();
        std::vector<UI::CanvasWriteItem> items(runLength);
        for (uint32_t k = 0; k < runLength; ++k)
        {
            float* m = items[k].canvasMatrix.m_Data;
            for (int j = 0; j < 16; ++j)
                m[j] = 0.1f * float((j * 7 + int(k) * 5) % 11) - 0.45f;
            items[k].color = ColorRGBAf(1, 1, 1, 1);
            items[k].meshData = data;
            items[k].subMesh = UI::CanvasSubMeshRange{0, c.indexCount, 0, 0, c.vertexCount};
            data->AddRef();
        }
        std::vector<uint8_t> vertices(size_t(runLength * c.vertexCount) * 24, 0xAB);
        std::vector<uint16_t> indices(runLength * c.indexCount, 0xABCD);
        UI::WriteCanvasGeometryRun(items.data(), runLength, 0, 0, 0, 0, false, vertices.data(), vertices.size(),
            reinterpret_cast<uint8_t*>(indices.data()), indices.size() * 2);
        for (uint32_t k = 0; k < runLength; ++k)
        {
            const float* m = items[k].canvasMatrix.m_Data;
            for (uint32_t v = 0; v < c.vertexCount; ++v)
            {
                const Vector3f p = corners[v];
                float expected[6];
                for (int j = 0; j < 3; ++j)
                    expected[j] = m[j] * p.x + m[4 + j] * p.y + m[8 + j] * p.z + m[12 + j];
                std::memcpy(&expected[3], "\xff\xff\xff\xff", 4);
                expected[4] = c.textured ? st[2 * v] : 0.0f;
                expected[5] = c.textured ? st[2 * v + 1] : 0.0f;
                EXPECT_EQ(std::memcmp(vertices.data() + size_t(k * c.vertexCount + v) * 24, expected, 24), 0) << c.name << " item " << k << " corner " << v;
            }
        }
        data->Release();
    }
}

TEST_F(CanvasBatchPipelineTest, SteadyFramesReuseTheBuffersAndOverlaysClearOnce)
{
    UI::CanvasRenderer* renderer = QuadRenderer(0, materialA, ColorRGBAf(1, 1, 1, 1));
    UpdateCanvases();
    const size_t created = device.CountOf("AllocateGpuBuffer");
    EXPECT_EQ(created, 2u);
    for (int frame = 0; frame < 3; ++frame)
    {
        renderer->SetColor(ColorRGBAf(1, 1, 1, 0.25f * float(frame + 1)));
        UpdateCanvases();
    }
    EXPECT_EQ(device.CountOf("AllocateGpuBuffer"), created);

    device.ClearCalls();
    UI::RenderOverlayCanvases(0);
    const std::vector<std::string> calls = device.Calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls[0], "ClearTargets(4,0,0,0,0,1,0)");
    EXPECT_EQ(device.CountOf("ClearTargets"), 1u);
    device.ClearCalls();
    UI::RenderOverlayCanvases(1);
    EXPECT_EQ(device.CountOf("ClearTargets"), 0u);
}

class FakeXRDevice final : public IXRDevice
{
public:
    bool IsVRActive() const override { return active; }
    bool active = false;
};

// An overlay drawn while VR is active warns once, named by its game object, until play ends; without an XR
// device, or with VR off, nothing is said.
TEST_F(CanvasBatchPipelineTest, AnOverlayDrawnInVrWarnsOnceUntilPlayEnds)
{
    QuadRenderer(0, materialA, ColorRGBAf(1, 1, 1, 1));
    UpdateCanvases();
    const std::string named = "A Canvas named \"Canvas\" with a render mode of ScreenSpaceOverlay is being used while VR is also "
                              "enabled. This Canvas will continue to incur a rendering cost, but will not be visible while in VR. "
                              "Is this intentional?";
    FakeXRDevice xr;
    const struct
    {
        bool installed;
        bool active;
        bool reset;
        std::vector<std::string> said;
    } frames[] = {{false, true, false, {}}, {true, false, false, {}}, {true, true, false, {named}}, {true, true, false, {}},
        {true, true, true, {named}}};
    for (const auto& frame : frames)
    {
        SetXRDevice(frame.installed ? &xr : nullptr);
        xr.active = frame.active;
        if (frame.reset)
            GetGlobalCallbacks().exitPlayMode.Invoke();
        orvan::test::LogCapture log;
        UI::RenderOverlayCanvases(0);
        EXPECT_EQ(log.Messages(), frame.said);
        for (const orvan::test::CapturedLogEntry& entry : log.Entries())
            EXPECT_EQ(entry.instanceID, canvas->GetGameObject().GetInstanceID());
    }
    SetXRDevice(nullptr);
}

TEST_F(CanvasBatchPipelineTest, WorkersWriteTheSameBytes)
{
    // More than one block of elements, with overlaps and two materials, so the gather splits and
    // the depths matter; with enough quads the workers also share the geometry write.
    const struct
    {
        const char* name;
        int quads;
    } cases[] = {{"gather in blocks", 1500}, {"write in parts", 5000}};
    for (const auto& c : cases)
    {
        canvas = CanvasObject(c.name);
        for (int i = 0; i < c.quads; ++i)
            QuadRenderer(float(i % 50) * 7.0f, i % 3 == 0 ? materialB : materialA, ColorRGBAf(float(i % 7) / 7.0f, 0.5f, 1, 1));
        UpdateCanvases();
        const std::vector<uint8_t> alone = VertexBytes();
        const std::vector<uint16_t> aloneIndices = Indices();
        const size_t batches = canvas->GetBatchSet().batches.size();

        CreateJobQueue("Job", "Worker", 3);
        InitializeJobSystem();
        ASSERT_EQ(GetJobQueueWorkerThreadCount(), 3);
        canvas->ClearBatches();
        UpdateCanvases();
        const std::vector<uint8_t> parallel = VertexBytes();
        const std::vector<uint16_t> parallelIndices = Indices();
        EXPECT_EQ(canvas->GetBatchSet().batches.size(), batches) << c.name;
        canvas->ClearBatches();
        ShutdownJobSystem();
        DestroyJobSystem();
        EXPECT_EQ(alone.size(), size_t(c.quads) * 4 * 24) << c.name;
        EXPECT_TRUE(alone == parallel) << c.name;
        EXPECT_TRUE(aloneIndices == parallelIndices) << c.name;
        canvas->GetGameObject().SetActive(false);
    }
}

// Scheduling a rebuild only schedules: the calling thread runs none of its stages (so the builds of several
// canvases overlap). The only worker is held busy meanwhile, so a stage run while scheduling could only have
// run here, and the gather's mesh references would show it.
TEST_F(CanvasBatchPipelineTest, SchedulingARebuildRunsNoStageOnTheCallingThread)
{
    CreateJobQueue("Job", "Worker", 1);
    InitializeJobSystem();
    std::atomic<int> hold{0};
    JobGroupHandle holding = ScheduleJob(
        [](void* data) {
            std::atomic<int>& h = *static_cast<std::atomic<int>*>(data);
            h.store(1);
            while (h.load() != 2)
                std::this_thread::yield();
        },
        &hold, kJobScheduleStartNow);
    while (hold.load() != 1)
        std::this_thread::yield();

    SharedMeshData* data = Quad(0)->AcquireSharedMeshData();
    std::vector<UI::CanvasRenderElement> elements = FlatQuadGrid(2000, data, [&](size_t) { return materialA; });
    const int32_t references = data->refCount.load();
    {
        UI::CanvasBatchSet set;
        const uint32_t count = uint32_t(elements.size());
        UI::ScheduleCanvasBatchJobs(set, count, elements.data(), count * 4, count * 6, UI::CanvasBatchSettings(), 1.0f);
        EXPECT_EQ(data->refCount.load(), references) << "a stage ran while scheduling";
        hold.store(2);
        UI::WaitCanvasBatches(set);
        SyncJobGroup(holding);
        ASSERT_EQ(set.batches.size(), 1u);
        EXPECT_EQ(set.drawCalls[0].range.indexCount, count * 6);
        EXPECT_EQ(data->refCount.load(), references) << "the write gives back every reference the gather took";
        UI::ClearCanvasBatchSet(set);
    }
    for (UI::CanvasRenderElement& e : elements)
        e.ReleaseMeshData();
    data->Release();
    ShutdownJobSystem();
    DestroyJobSystem();
}

// The set's bounds fold the drawn quads' bounds in draw order, where the fold keeps the later of equal values
// and a NaN gives way to the next value: a negative zero or a NaN makes the order show. The quad drawn last
// (the higher material) was gathered first.
TEST_F(CanvasBatchPipelineTest, BoundsFoldInDrawOrderWhenANegativeZeroOrANaNMakesTheOrderShow)
{
    Material* low = materialA->GetInstanceID() < materialB->GetInstanceID() ? materialA : materialB;
    Material* high = low == materialA ? materialB : materialA;
    const struct
    {
        const char* name;
        float gatheredFirstMinX, drawnFirstMinX;
        float gatheredFirstMinY, drawnFirstMinY;
        uint32_t minXBits;
        bool minYIsNaN;
    } cases[] = {
        {"plain", 3.0f, 1.0f, 2.0f, 4.0f, 0x3F800000u, false},
        {"negative zero drawn first", 0.0f, -0.0f, 2.0f, 4.0f, 0x00000000u, false},
        {"positive zero drawn first", -0.0f, 0.0f, 2.0f, 4.0f, 0x80000000u, false},
        {"NaN drawn last", 3.0f, 1.0f, NAN, 4.0f, 0x3F800000u, true},
    };
    SharedMeshData* data = Quad(0)->AcquireSharedMeshData();
    for (const auto& c : cases)
    {
        std::vector<UI::CanvasRenderElement> elements(2);
        for (size_t i = 0; i < elements.size(); ++i)
        {
            UI::CanvasRenderElement& e = elements[i];
            const float x = float(i) * 20.0f;
            e.canvasMatrix.m_Data[12] = x;
            e.canvasBounds = MinMaxBox(Vector3f(i == 0 ? c.gatheredFirstMinX : c.drawnFirstMinX, i == 0 ? c.gatheredFirstMinY : c.drawnFirstMinY, 0),
                Vector3f(x + 10, 10, 0));
            e.rectLow = Vector4f(x, 0, -(x + 10), -10);
            e.rectHigh = Vector4f(x + 10, 10, -x, 0);
            e.isFlat = 1;
            e.drawnSubMeshCount = 1;
            e.materialIds[0] = (i == 0 ? high : low)->GetInstanceID();
            e.subMeshes[0] = UI::CanvasSubMeshRange{0, 6, 0, 0, 4};
            data->AddRef();
            e.meshData = data;
        }
        UI::CanvasBatchSet set;
        UI::ScheduleCanvasBatchJobs(set, 2, elements.data(), 8, 12, UI::CanvasBatchSettings(), 1.0f);
        UI::WaitCanvasBatches(set);
        ASSERT_EQ(set.batches.size(), 2u) << c.name;
        EXPECT_EQ(set.batches[0].materialId, low->GetInstanceID()) << c.name;
        uint32_t minXBits;
        std::memcpy(&minXBits, &set.bounds.m_Min.x, 4);
        EXPECT_EQ(minXBits, c.minXBits) << c.name;
        EXPECT_EQ(std::isnan(set.bounds.m_Min.y), c.minYIsNaN) << c.name;
        if (!c.minYIsNaN)
        {
            EXPECT_EQ(set.bounds.m_Min.y, 2.0f) << c.name;
        }
        EXPECT_EQ(set.bounds.m_Max.x, 30.0f) << c.name;
        UI::ClearCanvasBatchSet(set);
        for (UI::CanvasRenderElement& e : elements)
            e.ReleaseMeshData();
    }
    data->Release();
}

// A draw call holds at most 65535 vertices: the quad that would bring it to 65536 starts the next one in the
// same batch, whose indices count from its own base vertex. The same whether the canvas is one run of one
// key (walked as gathered; with workers in blocks, most taken whole at their sums) or sorted (a first quad of
// the higher material goes last).
TEST_F(CanvasBatchPipelineTest, AQuadThatWouldReachTheVertexLimitStartsTheNextDrawCall)
{
    Material* low = materialA->GetInstanceID() < materialB->GetInstanceID() ? materialA : materialB;
    Material* high = low == materialA ? materialB : materialA;
    struct Call
    {
        uint32_t baseVertex, vertexCount;
    };
    // With 3 workers, 43,688 quads gather in 8 blocks of 5,461: the limit falls on the first quads of blocks 3
    // and 6, and the blocks between are taken whole.
    const struct
    {
        const char* name;
        uint32_t quads;
        int workers;
        bool firstIsHigh;
        std::vector<int> callsPerBatch;
        std::vector<Call> calls;
    } cases[] = {
        {"one key", 17000, 0, false, {2}, {{0, 65532}, {65532, 2468}}},
        {"sorted", 17000, 0, true, {2, 1}, {{0, 65532}, {65532, 2464}, {67996, 4}}},
        {"one key in blocks, the limit inside one", 17000, 3, false, {2}, {{0, 65532}, {65532, 2468}}},
        {"one key in blocks, the limit at their starts", 43688, 3, false, {3}, {{0, 65532}, {65532, 65532}, {131064, 43688}}},
    };
    SharedMeshData* data = Quad(0)->AcquireSharedMeshData();
    for (const auto& c : cases)
    {
        if (c.workers > 0)
        {
            CreateJobQueue("Job", "Worker", c.workers);
            InitializeJobSystem();
        }
        if (c.quads == 43688)
        {
            BlockRange blocks[kMaxBatchJobCount];
            ASSERT_EQ(SplitIntoBlockRanges(blocks, c.quads, 1024), 8) << c.name;
            ASSERT_EQ(blocks[3].startIndex, 65532 / 4) << c.name;
            ASSERT_EQ(blocks[6].startIndex, 2 * 65532 / 4) << c.name;
        }
        std::vector<UI::CanvasRenderElement> elements =
            FlatQuadGrid(c.quads, data, [&](size_t i) { return i == 0 && c.firstIsHigh ? high : low; });
        UI::CanvasBatchSet set;
        UI::ScheduleCanvasBatchJobs(set, c.quads, elements.data(), c.quads * 4, c.quads * 6, UI::CanvasBatchSettings(), 1.0f);
        UI::WaitCanvasBatches(set);
        ASSERT_EQ(set.batches.size(), c.callsPerBatch.size()) << c.name;
        for (size_t b = 0; b < set.batches.size(); ++b)
            EXPECT_EQ(set.batches[b].drawCallCount, c.callsPerBatch[b]) << c.name << " batch " << b;
        ASSERT_EQ(set.drawCallsInUse, c.calls.size()) << c.name;
        const std::vector<uint16_t> indices = [&] {
            const std::vector<uint8_t> bytes = BufferBytes(set.geometry->indexBuffer, set.geometry->indexBufferSize);
            std::vector<uint16_t> out(bytes.size() / 2);
            std::memcpy(out.data(), bytes.data(), out.size() * 2);
            return out;
        }();
        for (size_t k = 0; k < c.calls.size(); ++k)
        {
            const DrawRangeRecord& range = set.drawCalls[k].range;
            EXPECT_EQ(range.baseVertex, c.calls[k].baseVertex) << c.name << " call " << k;
            EXPECT_EQ(range.vertexCount, c.calls[k].vertexCount) << c.name << " call " << k;
            EXPECT_EQ(range.indexCount, c.calls[k].vertexCount / 4 * 6) << c.name << " call " << k;
            EXPECT_EQ(range.firstIndexByte, c.calls[k].baseVertex / 4 * 6 * 2) << c.name << " call " << k;
            // Each call's indices name its own vertices, from its base vertex on.
            const size_t first = range.firstIndexByte / 2;
            ASSERT_LE(first + range.indexCount, indices.size()) << c.name;
            EXPECT_EQ(indices[first], 0u) << c.name << " call " << k;
            EXPECT_EQ(*std::max_element(indices.begin() + first, indices.begin() + first + range.indexCount), range.vertexCount - 1) << c.name << " call " << k;
        }
        if (!c.firstIsHigh)
        {
            // Every quad's first corner where its element puts it, in gathered order.
            const std::vector<uint8_t> vertices = BufferBytes(set.geometry->vertexBuffer, set.geometry->vertexBufferSize);
            ASSERT_GE(vertices.size(), size_t(c.quads) * 4 * 24) << c.name;
            for (size_t i = 0; i < c.quads; ++i)
            {
                float corner[2];
                std::memcpy(corner, vertices.data() + i * 4 * 24, sizeof(corner));
                ASSERT_EQ(corner[0], float(i % 100) * 20.0f) << c.name << " quad " << i;
                ASSERT_EQ(corner[1], float(i / 100) * 20.0f) << c.name << " quad " << i;
            }
        }
        UI::ClearCanvasBatchSet(set);
        for (UI::CanvasRenderElement& e : elements)
            e.ReleaseMeshData();
        if (c.workers > 0)
        {
            ShutdownJobSystem();
            DestroyJobSystem();
        }
    }
    data->Release();
}

// With workers the gather leaves the records and items the last rebuild wrote where they already hold the same
// values, so a rebuild after a change must draw just what a set that never gathered before draws. Each change
// touches one thing the gather copies; the rows marked sorted start from a canvas whose first quad is of another
// material, where the rectangles and flatness set the order.
TEST_F(CanvasBatchPipelineTest, ARebuildWithWorkersDrawsWhatChangedSinceTheLastOne)
{
    Material* low = materialA->GetInstanceID() < materialB->GetInstanceID() ? materialA : materialB;
    Material* high = low == materialA ? materialB : materialA;
    SharedMeshData* data = Quad(0)->AcquireSharedMeshData();
    SharedMeshData* otherMesh = Quad(0, 30.0f)->AcquireSharedMeshData();
    // 2,100 quads gather in 3 blocks at 1 worker and in 3 at 3; the changes fall in the first and the last.
    constexpr size_t kQuads = 2100;
    using Elements = std::vector<UI::CanvasRenderElement>;
    struct Other
    {
        SharedMeshData* mesh;
        int32_t material;
    };
    const Other other{otherMesh, high->GetInstanceID()};
    const struct
    {
        const char* name;
        bool sorted;
        void (*change)(Elements&, const Other&);
        // Made before the first rebuild too.
        void (*also)(Elements&) = nullptr;
    } cases[] = {
        {"a colour", false, [](Elements& e, const Other&) { e[5].color = ColorRGBAf(0.5f, 0.25f, 1, 1); }},
        {"an inherited alpha", false, [](Elements& e, const Other&) { e[2050].inheritedAlpha = 0.5f; }},
        {"a matrix", false, [](Elements& e, const Other&) { e[7].canvasMatrix.m_Data[0] = 2.0f; }},
        {"a mesh", false,
            [](Elements& e, const Other& o) {
                o.mesh->AddRef();
                e[9].meshData->Release();
                e[9].meshData = o.mesh;
            }},
        {"a sub-mesh range", false, [](Elements& e, const Other&) { e[11].subMeshes[0] = UI::CanvasSubMeshRange{0, 3, 0, 0, 3}; }},
        {"a sub-mesh's vertex count", true, [](Elements& e, const Other&) { e[12].subMeshes[0].vertexCount = 3; }},
        {"a sub-mesh's index count", true, [](Elements& e, const Other&) { e[13].subMeshes[0].indexCount = 3; }},
        {"a material", false, [](Elements& e, const Other& o) { e[2060].materialIds[0] = o.material; }},
        {"a texture", false, [](Elements& e, const Other&) { e[4].textureId = 77; }},
        {"clipping", false,
            [](Elements& e, const Other&) {
                for (UI::CanvasRenderElement& element : e)
                    element.clipRect = Rectf{1, 0, 5000, 5000};
            }},
        {"clipping off", false, [](Elements& e, const Other&) { e[6].clipEnabled = 0; }},
        {"an alpha-only texture", false, [](Elements& e, const Other&) { e[8].alphaOnlyTexture = 1; }},
        {"a texel size", false, [](Elements& e, const Other&) { e[0].texelSize = Vector4f(1, 2, 3, 4); }},
        {"a rectangle over the first quad", true,
            [](Elements& e, const Other&) {
                e[1].rectLow = e[0].rectLow;
                e[1].rectHigh = e[0].rectHigh;
            }},
        {"a quad out of the plane", true, [](Elements& e, const Other&) { e[10].isFlat = 0; }},
        {"a rectangle's left edge over the first quad", true,
            [](Elements& e, const Other&) {
                e[1].rectLow.x = 5.0f;
                e[1].rectHigh.z = -5.0f;
            }},
        {"a rectangle's right edge alone over the next quad", true, [](Elements& e, const Other&) { e[0].rectHigh.x = 25.0f; }},
        {"the first quad culled", true, [](Elements& e, const Other&) { e[0].cull = 1; }},
        // The second quad then opens the draw call, its texel size on the sheet.
        {"the first of two like quads culled", false, [](Elements& e, const Other&) { e[0].cull = 1; },
            [](Elements& e) {
                e[1].rectLow = e[0].rectLow;
                e[1].rectHigh = e[0].rectHigh;
                e[1].texelSize = Vector4f(1, 2, 3, 4);
            }},
    };
    struct Drawn
    {
        std::vector<uint8_t> vertices;
        std::vector<uint8_t> indices;
        std::vector<int32_t> batches;
        std::vector<uint32_t> ranges;
        std::vector<uint8_t> sheets;
        bool operator==(const Drawn& o) const
        {
            return vertices == o.vertices && indices == o.indices && batches == o.batches && ranges == o.ranges && sheets == o.sheets;
        }
    };
    auto rebuild = [&](UI::CanvasBatchSet& set, const Elements& elements) {
        uint32_t vertexCount = 0, indexCount = 0;
        for (const UI::CanvasRenderElement& e : elements)
        {
            vertexCount += e.subMeshes[0].vertexCount;
            indexCount += e.subMeshes[0].indexCount;
        }
        UI::ScheduleCanvasBatchJobs(set, uint32_t(elements.size()), elements.data(), vertexCount, indexCount, UI::CanvasBatchSettings(), 1.0f);
        UI::WaitCanvasBatches(set);
        Drawn d;
        const std::vector<uint8_t> vertices = BufferBytes(set.geometry->vertexBuffer, set.geometry->vertexBufferSize);
        const std::vector<uint8_t> indices = BufferBytes(set.geometry->indexBuffer, set.geometry->indexBufferSize);
        // Only what the draw calls draw: past that the buffers hold whatever was there.
        size_t drawnVertices = 0, drawnIndices = 0;
        for (uint32_t k = 0; k < set.drawCallsInUse; ++k)
        {
            drawnVertices += set.drawCalls[k].range.vertexCount;
            drawnIndices += set.drawCalls[k].range.indexCount;
        }
        d.vertices.assign(vertices.begin(), vertices.begin() + std::min(vertices.size(), drawnVertices * 24));
        d.indices.assign(indices.begin(), indices.begin() + std::min(indices.size(), drawnIndices * 2));
        for (const UI::CanvasBatch& b : set.batches)
            d.batches.insert(d.batches.end(), {b.isNestedCanvas, b.materialId, b.firstDrawCall, b.drawCallCount});
        for (uint32_t k = 0; k < set.drawCallsInUse; ++k)
        {
            const UI::CanvasDrawCall& call = set.drawCalls[k];
            d.ranges.insert(d.ranges.end(), {call.range.firstIndexByte, call.range.indexCount, call.range.baseVertex, call.range.vertexCount});
            const uint8_t* values = call.propertySheet->GetValueData();
            d.sheets.insert(d.sheets.end(), values, values + call.propertySheet->GetValueSize());
        }
        return d;
    };
    for (int workers : {1, 3})
    {
        CreateJobQueue("Job", "Worker", workers);
        InitializeJobSystem();
        BlockRange blocks[kMaxBatchJobCount];
        ASSERT_EQ(SplitIntoBlockRanges(blocks, kQuads, 1024), 3);
        for (const auto& c : cases)
        {
            Elements before = FlatQuadGrid(kQuads, data, [&](size_t i) { return i == 0 && c.sorted ? high : low; });
            for (UI::CanvasRenderElement& e : before)
            {
                e.clipEnabled = 1;
                e.clipRect = Rectf{0, 0, 5000, 5000};
            }
            if (c.also != nullptr)
                c.also(before);
            Elements after = before;
            for (UI::CanvasRenderElement& e : after)
                e.meshData->AddRef();
            c.change(after, other);
            UI::CanvasBatchSet kept, fresh;
            const Drawn first = rebuild(kept, before);
            const Drawn again = rebuild(kept, after);
            const Drawn expected = rebuild(fresh, after);
            EXPECT_FALSE(first == expected) << c.name << " at " << workers << " workers: the change shows";
            EXPECT_TRUE(again.vertices == expected.vertices) << c.name << " at " << workers << " workers";
            EXPECT_TRUE(again.indices == expected.indices) << c.name << " at " << workers << " workers";
            EXPECT_EQ(again.batches, expected.batches) << c.name << " at " << workers << " workers";
            EXPECT_EQ(again.ranges, expected.ranges) << c.name << " at " << workers << " workers";
            EXPECT_TRUE(again.sheets == expected.sheets) << c.name << " at " << workers << " workers";
            UI::ClearCanvasBatchSet(kept);
            UI::ClearCanvasBatchSet(fresh);
            for (Elements* elements : {&before, &after})
                for (UI::CanvasRenderElement& e : *elements)
                    e.ReleaseMeshData();
        }
        ShutdownJobSystem();
        DestroyJobSystem();
    }
    data->Release();
    otherMesh->Release();
}

// A canvas of side-by-side quads keeps its order only when every quad, in every block of the gather, has one
// batch key: a quad of another material over its neighbour in the last block goes above all, and a last
// block all of a lower-numbered material goes first. A quad of the key that covers many cells, or one the
// depth grid cannot hold (an infinite side), keeps the order and the one draw call too.
TEST_F(CanvasBatchPipelineTest, OneKeyKeepsTheOrderAndALaterBlockOfAnotherKeyIsSorted)
{
    CreateJobQueue("Job", "Worker", 3);
    InitializeJobSystem();
    constexpr size_t kQuads = 3000;
    BlockRange blocks[kMaxBatchJobCount];
    const int32_t blockCount = SplitIntoBlockRanges(blocks, kQuads, 1024);
    ASSERT_GE(blockCount, 2);
    const size_t lastBlock = size_t(blocks[blockCount - 1].startIndex), lastQuads = kQuads - lastBlock;
    const size_t over = lastBlock + lastQuads / 2;
    Material* low = materialA->GetInstanceID() < materialB->GetInstanceID() ? materialA : materialB;
    Material* high = low == materialA ? materialB : materialA;
    const struct
    {
        const char* name;
        bool breakOver;
        size_t lowFrom;
        size_t firstBatchQuads;
        Material* firstMaterial;
        float overWidth;
    } cases[] = {
        {"one key", false, kQuads, kQuads, high, 10.0f},
        {"a break in the last block", true, kQuads, kQuads - 1, high, 10.0f},
        {"a last block of a lower key", false, lastBlock, lastQuads, low, 10.0f},
        {"a wide quad of the key", false, kQuads, kQuads, high, 4000.0f},
        {"an infinite quad of the key", false, kQuads, kQuads, high, INFINITY},
    };
    for (const auto& c : cases)
    {
        canvas = CanvasObject(c.name);
        for (size_t i = 0; i < kQuads; ++i)
        {
            const bool breaks = c.breakOver && i == over;
            QuadRenderer(breaks ? float(over - 1) * 20.0f + 5.0f : float(i) * 20.0f, breaks || i >= c.lowFrom ? low : high, ColorRGBAf(1, 1, 1, 1),
                i == over ? c.overWidth : 10.0f);
        }
        UpdateCanvases();
        UI::CanvasBatchSet& set = canvas->GetBatchSet();
        UI::WaitCanvasBatches(set);
        ASSERT_EQ(set.batches.size(), c.firstBatchQuads == kQuads ? 1u : 2u) << c.name;
        EXPECT_EQ(set.batches[0].materialId, c.firstMaterial->GetInstanceID()) << c.name;
        ASSERT_EQ(set.batches[0].drawCallCount, 1) << c.name;
        EXPECT_EQ(set.drawCalls[size_t(set.batches[0].firstDrawCall)].range.vertexCount, 4 * c.firstBatchQuads) << c.name;
        // The quad over its neighbour is written last.
        if (c.breakOver)
        {
            const std::vector<uint8_t> vertices = VertexBytes();
            float x = 0;
            std::memcpy(&x, vertices.data() + (kQuads - 1) * 4 * 24, 4);
            EXPECT_FLOAT_EQ(x, float(over - 1) * 20.0f + 5.0f) << c.name;
        }
        else if (c.lowFrom == kQuads)
        {
            // Every quad of one key in its place, the wide one's far corner included.
            const std::vector<uint8_t> vertices = VertexBytes();
            for (size_t i = 0; i < kQuads; ++i)
            {
                float x = 0, farX = 0;
                std::memcpy(&x, vertices.data() + i * 4 * 24, 4);
                std::memcpy(&farX, vertices.data() + (i * 4 + 2) * 24, 4);
                ASSERT_EQ(x, float(i) * 20.0f) << c.name << " quad " << i;
                ASSERT_EQ(farX, float(i) * 20.0f + (i == over ? c.overWidth : 10.0f)) << c.name << " quad " << i;
            }
        }
        canvas->ClearBatches();
        canvas->GetGameObject().SetActive(false);
    }
    ShutdownJobSystem();
    DestroyJobSystem();
}

TEST_F(CanvasBatchPipelineTest, WorldAndCameraCanvasesBecomeOneRendererPerBatchWithTheCanvasSortValue)
{
    CullingSceneTestScope scope;
    CullingScene& scene = scope.Scene();
    Camera* camera = MakeCamera("Main Camera");
    canvas->SetRenderMode(UI::kCanvasWorldSpace);
    canvas->SetSortingOrder(-3);
    QuadRenderer(0, materialA, ColorRGBAf(1, 1, 1, 1));
    QuadRenderer(20, materialB, ColorRGBAf(1, 1, 1, 1));
    UpdateCanvases();
    ASSERT_EQ(canvas->GetBatchSet().batches.size(), 2u);

    // The off-screen list emits only camera canvases; the on-screen one the world canvas, once.
    UI::EmitCanvasesForCameras(1);
    EXPECT_EQ(scene.GetIntermediateCount(), 0);
    UI::EmitCanvasesForCameras(0);
    ASSERT_EQ(scene.GetIntermediateCount(), 2);
    auto* first = static_cast<UI::CanvasBatchIntermediateRenderer*>(scene.GetIntermediateNodes()[0].renderer);
    auto* second = static_cast<UI::CanvasBatchIntermediateRenderer*>(scene.GetIntermediateNodes()[1].renderer);
    EXPECT_EQ(first->batchIndex, 1);
    EXPECT_EQ(second->batchIndex, 2);
    EXPECT_EQ(first->cameraInstanceID, 0);
    EXPECT_EQ(first->GetMaterialID(0), canvas->GetBatchSet().batches[0].materialId);
    // Low word: the default layer's value with the top bit flipped, the order offset by 0x8000;
    // every bit from 44 up set.
    EXPECT_EQ(first->GetSortingData(0), (uint64_t(0xFFFFF000u) << 32) | (0x80000000u | uint32_t(0x8000 - 3)));
    EXPECT_EQ(first->drawCalls.size(), 1u);
    EXPECT_EQ(first->geometry, canvas->GetBatchSet().geometry);

    // Clearing the batches releases what the renderers hold; deleting them afterwards is safe.
    canvas->ClearBatches();
    EXPECT_EQ(first->geometry, nullptr);
    EXPECT_TRUE(first->drawCalls.empty());
    scene.ClearIntermediateRenderers();

    // A camera canvas goes only to its own camera, and only from the list holding it.
    canvas->SetRenderMode(UI::kCanvasScreenSpaceCamera);
    canvas->SetWorldCamera(camera);
    UpdateCanvases();
    UI::EmitCanvasesForCameras(1);
    EXPECT_EQ(scene.GetIntermediateCount(), 0);
    UI::EmitCanvasesForCameras(0);
    ASSERT_EQ(scene.GetIntermediateCount(), 2);
    EXPECT_EQ(static_cast<UI::CanvasBatchIntermediateRenderer*>(scene.GetIntermediateNodes()[0].renderer)->cameraInstanceID, camera->GetInstanceID());
    scene.ClearIntermediateRenderers();
    EXPECT_TRUE(canvas->GetBatchUsers().IsEmpty());
}

TEST_F(CanvasBatchPipelineTest, ACanvasEmittedForAScriptRenderAndByTheLoopDrawsOnceInEachRender)
{
    CullingSceneTestScope scope;
    CullingScene& scene = scope.Scene();
    Camera* camera = MakeCamera("Main Camera");
    canvas->SetRenderMode(UI::kCanvasWorldSpace);
    QuadRenderer(0, materialA, ColorRGBAf(1, 1, 1, 1));
    UpdateCanvases();
    ASSERT_EQ(canvas->GetBatchSet().batches.size(), 1u);
    // A script renders the camera during the frame (twice), then the loop emits.
    camera->m_IsInScriptRender = true;
    UI::EmitCanvasesForCamera(*camera);
    UI::EmitCanvasesForCamera(*camera);
    camera->m_IsInScriptRender = false;
    UI::EmitCanvasesForCameras(0);
    ASSERT_EQ(scene.GetIntermediateCount(), 3);

    // The batch nodes the intermediate renderers give the camera in one render.
    RenderNodeQueue queue;
    const auto nodesBuilt = [&]() {
        int built = 0;
        for (int32_t i = 0; i < scene.GetIntermediateCount(); ++i)
        {
            RenderNodePrepareContext context;
            context.buffer = &queue.GetBuffer();
            context.nodeIndex = queue.GetNodeCount();
            RenderNode* nodes = queue.AppendNodes(1);
            auto* renderer = static_cast<UI::CanvasBatchIntermediateRenderer*>(scene.GetIntermediateNodes()[i].renderer);
            const uint32_t index = renderer->BuildRenderNode(nodes - context.nodeIndex, context);
            if (index == kNoRenderNode)
                continue;
            ++built;
        }
        return built;
    };
    GetCameraRegistry().SetCurrentCamera(camera);
    EXPECT_EQ(nodesBuilt(), 1) << "the frame's render";
    camera->m_IsInScriptRender = true;
    EXPECT_EQ(nodesBuilt(), 1) << "the script's render";
    camera->m_IsInScriptRender = false;
    GetCameraRegistry().SetCurrentCamera(nullptr);
    queue.Clear();
    scene.ClearIntermediateRenderers();
}
}
