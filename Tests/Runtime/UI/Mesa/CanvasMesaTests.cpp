// A canvas's batches drawn on real Mesa: the renderers' quads go through batch building and the
// geometry write into the canvas's own GLES buffers (mapped on the main thread, filled by the
// write job, unmapped when it is waited for), and each draw call shows its exact colours. A
// process of its own, like the other drawing tests.
#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/BuiltinParamNames.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasDrawing.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Tests/Runtime/GfxDevice/opengles/Mesa/GlesDeviceMesaFixture.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Tests/Runtime/Transform/TransformTestObjects.h"
#include "Tests/Runtime/UI/UiTestObject.h"
#include "Tests/Support/GfxDevice/PropertyNameTable.h"

namespace
{
// Both stages share one source and are picked by the VERTEX and FRAGMENT defines. Positions are
// used as clip space without any matrix, and the colour comes only from the vertices, so the
// picture shows exactly what the geometry write put into the buffers.
const char* const kSource =
    "#version 300 es\n"
    "precision highp float;\n"
    "#ifdef VERTEX\n"
    "in vec4 in_POSITION0;\n"
    "in vec4 in_COLOR0;\n"
    "out vec4 tint;\n"
    "void main() { gl_Position = vec4(in_POSITION0.xyz, 1.0); tint = in_COLOR0; }\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "in vec4 tint;\n"
    "out vec4 colour;\n"
    "void main() { colour = tint; }\n"
    "#endif\n";

// A quad from x0 to x1 over the full height, in clip space (the canvas sits at the origin).
Mesh* MakeQuad(float x0, float x1)
{
    Mesh* mesh = CreateObject<Mesh>(kMemResource);
    mesh->Reset();
    // Corners run counter-clockwise from the bottom left when x0 is less than x1.
    const Vector3f corners[4] = {{x0, -1, 0}, {x1, -1, 0}, {x1, 1, 0}, {x0, 1, 0}};
    mesh->SetVertices(corners, 4);
    mesh->SetSubMeshCount(1, false);
    // Two triangles that share the diagonal from corner 0 to corner 2. The mesh gets no colours of
    // its own; the renderer's colour has to supply them.
    const uint32_t indices[6] = {0, 1, 2, 0, 2, 3};
    mesh->SetIndices(indices, 6, 0, kMeshTopologyTriangles, true, 0);
    return mesh;
}
}

// Runs the whole path once: renderers are set up, the canvas update builds batches and starts the
// geometry write, and the draw calls are then issued by hand with a test program. The global
// device is swapped for the fixture's during the test and put back at the end.
TEST_F(GlesDeviceOnMesa, CanvasBatchesDrawTheirRenderersColours)
{
    orvan::test::EnsureTransformSystemStarted();
    orvan::test::ScopedPropertyNames propertyNames;
    InitBuiltinParamNames();
    GfxDevice* previous = GetGfxDeviceInstancePointer();
    // Set before the canvas manager and the canvas exist, so that the canvas's buffers are made on
    // the device that draws them.
    SetGfxDeviceInstance(m_Device);
    UI::CreateCanvasManager();

    UI::RectTransform* root = orvan::test::MakeUiObject("Canvas", nullptr, true);
    UI::Canvas* canvas = AddComponent<UI::Canvas>(root->GetGameObject());
    canvas->SetRenderMode(UI::kCanvasScreenSpaceOverlay);
    Material* first = CreateObject<Material>();
    Material* second = CreateObject<Material>();
    struct Quad
    {
        float x0, x1;
        Material* material;
        ColorRGBAf color;
    };
    // Left half red; the right half blue, with a green quad over its right half in another batch.
    const Quad quads[] = {{-1, 0, first, {1, 0, 0, 1}}, {0, 1, first, {0, 0, 1, 1}}, {0.5f, 1, second, {0, 1, 0, 1}}};
    std::vector<Mesh*> meshes;
    for (const Quad& q : quads)
    {
        UI::CanvasRenderer* renderer = AddComponent<UI::CanvasRenderer>(orvan::test::MakeUiObject("Quad", root, true)->GetGameObject());
        meshes.push_back(MakeQuad(q.x0, q.x1));
        renderer->SetMesh(meshes.back());
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(q.material, 0);
        renderer->SetColor(q.color);
    }
    UI::UpdateCanvases();
    UI::CanvasBatchSet& set = canvas->GetBatchSet();
    // The write job must be finished and the buffers unmapped before anything is drawn from them.
    UI::WaitCanvasBatches(set);
    ASSERT_EQ(set.batches.size(), 2u);
    ASSERT_NE(set.geometry, nullptr);

    ProgramParameterSet* parameters = ORVAN_NEW(ProgramParameterSet, kMemShader);
    std::vector<int32_t> names;
    GlslProgramCreation creation;
    creation.shaderName = "Test/CanvasColour";
    creation.parameters = parameters;
    creation.propertyNames = &names;
    creation.device = m_Device;
    GlslGpuProgramGLES* program = ORVAN_NEW(GlslGpuProgramGLES, kMemShader, m_Device->GetApi(), kSource, creation);
    ASSERT_TRUE(program->IsUsable());

    m_Device->StartFrame();
    m_Device->ClearTargets(kGfxClearAll, ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
    m_Device->SetViewportRect(RectInt{0, 0, 16, 8});
    // With culling off, the winding of the quads has no effect on the result.
    GfxRasterState noCull;
    noCull.cullMode = kCullOff;
    m_Device->ApplyRasterState(m_Device->MakeRasterStateObject(noCull));
    GpuProgram* programs[kShaderSetSlotCount] = {};
    const ProgramParameterSet* sets[kShaderSetSlotCount] = {};
    // The one program holds both stages and is passed in the fragment slot alone; the other slots
    // stay null.
    programs[kShaderSetFragmentSlot] = program;
    sets[kShaderSetFragmentSlot] = parameters;
    m_Device->SetShadersOnWorker(programs, sets, nullptr, 0);
    // The layout and the stride below must be asked for with the same channel value, here 0, or
    // the vertices would be read at wrong offsets.
    VertexDeclaration* declaration = m_Device->LookupVertexLayout(UI::CanvasVertexLayout(0));
    GfxBuffer* vertexBuffer = set.geometry->vertexBuffer;
    const int stride = int(UI::CanvasVertexStride(0));
    // Batches and their draw calls are issued in the order of the set, with green's batch after
    // the one holding the blue it covers.
    for (const UI::CanvasBatch& batch : set.batches)
        for (int32_t c = batch.firstDrawCall; c < batch.firstDrawCall + batch.drawCallCount; ++c)
            m_Device->DrawGeometry(set.geometry->indexBuffer, 2, &vertexBuffer, &stride, 1, &set.drawCalls[size_t(c)].range, 1, declaration);
    m_Device->FinishFrame();
    m_Device->PresentBackBuffer();

    // The viewport is 16 pixels wide, so clip x of 0 falls at pixel 8 and 0.5 at (0.5 + 1) / 2 *
    // 16 = 12: red covers 0 to 7, blue 8 to 11 and green 12 to 15.
    ExpectLastFrame([](int32_t x, int32_t) {
        if (x < 8)
            return std::array<uint8_t, 4>{255, 0, 0, 255};
        return x < 12 ? std::array<uint8_t, 4>{0, 0, 255, 255} : std::array<uint8_t, 4>{0, 255, 0, 255};
    });
    EXPECT_EQ(m_Device->GetApi().glGetError(), GLenum(GL_NO_ERROR));

    // The batches are cleared while the canvas still exists; destroying the tree on the next line
    // takes the canvas with it.
    canvas->ClearBatches();
    orvan::test::DestroyTransformTree(root);
    for (Mesh* mesh : meshes)
        DeleteObject(mesh);
    DeleteObject(first);
    DeleteObject(second);
    UI::DestroyCanvasManager();
    m_Device->DisposeGpuProgram(program);
    m_Device->DisposeProgramParameters(parameters);
    // Restored last, so everything above is released while the test's device is still the current
    // one.
    SetGfxDeviceInstance(previous);
}
