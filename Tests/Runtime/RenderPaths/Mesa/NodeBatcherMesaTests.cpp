// Render nodes drawn through the node batcher on the real GLES device over Mesa, with a GLSL ES
// pass that culls back faces: two nodes whose property sheets hold different colours break the
// batch and show both colours, two with the same sheet go as one batch, and a node mirrored by a
// negative scale stays visible. A process of its own (one Mesa context per process).
#include <array>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/BuiltinParamNames.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/RenderPaths/RenderNodeBatcher.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Runtime/Shaders/Kestrand/BuildKestrandShader.h"
#include "Runtime/Shaders/ShaderProgram.h"
#include "Runtime/Shaders/ShaderStoredForm.h"
#include "Tests/Runtime/GfxDevice/opengles/Mesa/GlesDeviceMesaFixture.h"
#include "Tests/Support/GLES/GlslTestSources.h"
#include "Tests/Support/GfxDevice/QuadTestBuffers.h"
#include "Tests/Support/MemoryStreamTransfers.h"
#include "Tests/Support/Shaders/KestrandModuleScope.h"
#include "Tests/Support/Shaders/PropertyNameRegistryScope.h"
#include "Tests/Support/Shaders/PropertySheetTesting.h"
#include "Tests/Support/Shaders/ScopedPropertySheetDeviceServices.h"
#include "Tests/Support/Shaders/ShaderBlobBuilder.h"

namespace
{
using namespace orvan::test;

// Every lookup comes back empty. That is enough here because the stored form built below sets no
// reference to another shader.
class LookupNothing : public KestrandShaderLookup
{
public:
    Result FindShaderForBuild(const core::string&) override { return {}; }
};

// blobIndex picks one of the program entries packed for a platform, so it has to stay within the
// three entries WriteFlatShader packs.
SerializedSubProgram Variant(uint32_t blobIndex, int32_t type)
{
    SerializedSubProgram sub;
    sub.blobIndex = blobIndex;
    sub.gpuProgramType = type;
    return sub;
}

// One opaque pass that culls back faces.
std::vector<uint8_t> WriteFlatShader()
{
    ProgramEntryDesc desc;
    desc.gpuProgramType = 4;
    desc.code = FlatColourGlsl();
    desc.sourceMap = 0x1;
    desc.channelBindings = {{0, 0}};
    desc.blocks = {ProgramEntryBlock{}};
    const std::vector<uint8_t> none;
    // Each platform gets three entries to match blob indexes 0 to 2. Only the first entry of
    // platform 9 holds a program; the rest are empty.
    ShaderPackedPlatforms packed = PackShaderPlatforms({{9, {WriteProgramDataEntry(desc), none, none}}, {5, {none, none, none}}, {14, {none, none, none}}});
    ShaderStoredForm form;
    form.parsedForm.name = "Test/Flat";
    form.parsedForm.propInfo.props.resize_initialized(1);
    form.parsedForm.propInfo.props[0].name = "_Color";
    // White is not a colour the frames expect, so a draw left with this default would fail the
    // pixel checks.
    for (float& value : form.parsedForm.propInfo.props[0].defValue)
        value = 1.0f;
    form.parsedForm.subShaders.resize_initialized(1);
    form.parsedForm.subShaders[0].passes.resize_initialized(1);
    SerializedPass& pass = form.parsedForm.subShaders[0].passes[0];
    pass.state = MakeSpriteRenderState();
    // The sprite state's blend factors are overridden so the pass overwrites the target and the
    // pixels read back are exactly the sheet's colour.
    pass.state.rtBlend[0].srcBlend.val = 1.0f;
    pass.state.rtBlend[0].destBlend.val = 0.0f;
    pass.state.rtBlend[0].srcBlendAlpha.val = 1.0f;
    pass.state.rtBlend[0].destBlendAlpha.val = 0.0f;
    // Without back-face culling the mirrored quad would show whatever happened to its winding, and
    // the second frame would prove nothing.
    pass.state.culling.val = 2.0f;
    // 0x6 sets bits 1 and 2, the same two stages the loop below fills; the mask and the loop must
    // change together.
    pass.programMask = 0x6;
    for (int stage = 1; stage <= 2; ++stage)
        for (const SerializedSubProgram& variant : {Variant(0, 4), Variant(1, 5), Variant(2, 23)})
            pass.programs[stage].subPrograms.push_back(variant);
    return WriteStoredShader("Test/Flat", form, packed);
}

// What the node callbacks drew, and the quad they draw with.
struct QuadGeometry
{
    QuadTestBuffers buffers;
    std::vector<std::string> draws;
};
// Global because the node callbacks are plain function pointers and reach the buffers and the draw
// log through it.
QuadGeometry gQuad;

// The node's own sheet goes on just before the draw, over what the pass set from its material. A
// node without a sheet keeps the material's colour.
void DrawQuad(const RenderNode& node)
{
    if (node.sheets.sheet != nullptr)
        gQuad.buffers.device->ApplyPropertySheet(static_cast<const ShaderPropertySheet*>(node.sheets.sheet));
    gQuad.buffers.Draw();
}

// Logs "S" and the node's index. It loads no world matrix, so the node's transform must already be
// on the device when this runs.
void DrawNode(const RenderNode* nodes, uint32_t index, int32_t, int32_t)
{
    gQuad.draws.push_back("S " + std::to_string(index));
    DrawQuad(nodes[index]);
}

// Logs one entry for the whole batch, such as "B 0 1", so the log counts callback calls and not
// quads.
void DrawNodes(const RenderNode* nodes, const RenderNodeBatch& batch, int32_t)
{
    std::string text = "B";
    for (uint32_t i = 0; i < batch.count; ++i)
    {
        const RenderNode& node = nodes[batch.records[i].nodeIndex];
        text += " " + std::to_string(batch.records[i].nodeIndex);
        // Each node in a batch has its own matrix. The transform type goes with it because a
        // mirrored node's winding is reversed, and the device must allow for that when culling.
        gQuad.buffers.device->LoadObjectTransform(node.worldMatrix, int(node.transformType));
        DrawQuad(node);
    }
    gQuad.draws.push_back(text);
}

// The node keeps a pointer to the sheet, so the sheet must outlive it.
RenderNode QuadNode(const Vector3f& position, float scaleX, ShaderPropertySheet& sheet)
{
    RenderNode node{};
    Matrix4x4f m;
    m.SetTRS(position, Quaternionf(0, 0, 0, 1), Vector3f(scaleX, 1, 1));
    node.worldMatrix = m;
    // One negative axis makes the scale odd-negative. The choice fits a scaleX of 1 or -1 only: a
    // value such as 2 would be marked as unscaled.
    node.transformType = scaleX < 0.0f ? kOddNegativeScaleTransform | kNonUniformScaleTransform : kNoScaleTransform;
    node.prepareDraw = &DrawNode;
    node.batchDraw = &DrawNodes;
    node.typeFlags = 1;
    node.sheets.sheet = &sheet;
    // This is a snapshot of the hash, so the sheet's values and ComputeHash must be settled before
    // the node is made.
    node.sheets.word = sheet.GetHash() << 1;
    return node;
}
}

TEST_F(GlesDeviceOnMesa, NodesDrawnThroughTheBatcherBreakOnSheetsAndKeepMirroredNodesVisible)
{
    PropertyNameRegistryScope propertyNames;
    InitBuiltinParamNames();
    KestrandModuleScope module;
    ScopedPropertySheetDeviceServices sheetServices;
    ColorSpaceScope gamma(kGammaColorSpace);
    SetGfxDeviceInstance(m_Device);
    SetBackendDevice(m_Device);

    const std::vector<uint8_t> bytes = WriteFlatShader();
    ShaderStoredForm read;
    {
        MemoryReadTransfer reader(bytes);
        core::string name;
        // The name comes before the form in the stream and has to be consumed first, or the form
        // would be read from the wrong position.
        reader.Transfer(name, "m_Name");
        read.Transfer(reader);
        ASSERT_FALSE(reader.HadError());
    }
    KestrandShaderOwner owner;
    owner.name = "Test/Flat";
    owner.instanceID = 21;
    // Points into the form that was read, so that form must stay alive while the owner is in use.
    owner.programData = &read.decompressedProgramData;
    LookupNothing lookup;
    std::vector<int32_t> dependencies;
    KestrandShader* shader = nullptr;
    {
        LogCapture log;
        shader = BuildKestrandShader(read.parsedForm, dependencies, false, &owner, lookup);
        EXPECT_EQ(log.Count(), 0u);
    }
    ASSERT_NE(shader, nullptr);
    shader->SelectSubShaders(&owner);
    // Borrowed from the shader, so it is valid only until the shader is deleted.
    Pass* pass = shader->subShaders[0]->passes[0];

    // A quad of 0.5 x 1 in clip units, clockwise: the front face.
    const float vertices[4][3] = {{-0.25f, -0.5f, 0}, {0.25f, -0.5f, 0}, {0.25f, 0.5f, 0}, {-0.25f, 0.5f, 0}};
    // Triangle 0, 2, 1 runs bottom left, top right, bottom right, which is clockwise; 0, 3, 2
    // turns the same way.
    const uint16_t indices[6] = {0, 2, 1, 0, 3, 2};
    gQuad.buffers.Create(*m_Device, vertices, indices);
    ASSERT_NE(gQuad.buffers.declaration, nullptr);

    ShaderPropertySheet material(kMemShader), red(kMemShader), green(kMemShader);
    // Blue is expected nowhere, so a blue pixel means a node's sheet was not applied.
    material.SetVector(MakePropertyName("_Color"), Vector4f(0, 0, 1, 1), kShaderPropertyColor);
    red.SetVector(MakePropertyName("_Color"), Vector4f(1, 0, 0, 1), kShaderPropertyColor);
    green.SetVector(MakePropertyName("_Color"), Vector4f(0, 1, 0, 1), kShaderPropertyColor);
    red.ComputeHash();
    green.ComputeHash();
    // The two-colour frame rests on the sheets being told apart, so equal hashes would undermine
    // it.
    ASSERT_NE(red.GetHash(), green.GetHash());
    NodePassMaterial passMaterial;
    passMaterial.sheet = &material;
    passMaterial.shaderInstanceID = owner.instanceID;

    // The loop a pass runs: a property block that breaks the batch flushes and sets the pass again.
    auto drawFrame = [&](std::vector<RenderNode>& nodes) {
        // With identity view and projection, node positions are clip coordinates directly.
        Matrix4x4f identity;
        identity.SetIdentity();
        m_Device->StartFrame();
        m_Device->LoadProjectionMatrix(identity);
        m_Device->LoadViewMatrix(identity);
        m_Device->ClearTargets(kGfxClearAll, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
        m_Device->SetViewportRect(RectInt{0, 0, 16, 8});
        ShaderPassContext context;
        // The batcher works on the vector's storage, so the vector must not grow while the batcher
        // lives.
        RenderNodeBatcher batcher(*m_Device, nodes.data(), true, false, false);
        gQuad.draws.clear();
        {
            LogCapture log;
            for (uint32_t i = 0; i < nodes.size(); ++i)
            {
                // The first node has no predecessor to compare with, so it takes a nonzero reason
                // and forces the pass setup. For later nodes, 0 means they may join the pending
                // run.
                const int32_t reason = i == 0 ? 12 : CheckPropertyBlockBreak(batcher, GetNodeDrawSheet(nodes[i], 0), nodes[i].typeFlags);
                if (reason != 0)
                {
                    // Pending nodes must be drawn before the pass is set again, while the state
                    // they were gathered under still holds. For node 0 nothing is pending yet.
                    batcher.FlushNodeDraws(reason);
                    SetupNodePass(batcher, context, passMaterial, pass, 0, nodes[i].typeFlags, false, false);
                }
                batcher.AddNodeDraw({i, 0, 0});
            }
            // No later node flushes the last run. With red then green, node 1's break draws "S 0"
            // and this call draws "S 1"; with one shared sheet, both nodes go here.
            batcher.FlushNodeDraws();
            EXPECT_EQ(log.Count(), 0u);
        }
        m_Device->FinishFrame();
        m_Device->PresentBackBuffer();
    };
    const std::array<uint8_t, 4> black = {0, 0, 0, 255}, redBytes = {255, 0, 0, 255}, greenBytes = {0, 255, 0, 255};

    // Left quad red, right quad green: the sheets differ, so two single draws.
    std::vector<RenderNode> twoColours = {QuadNode(Vector3f(-0.5f, 0, 0), 1.0f, red), QuadNode(Vector3f(0.5f, 0, 0), 1.0f, green)};
    drawFrame(twoColours);
    EXPECT_EQ(gQuad.draws, (std::vector<std::string>{"S 0", "S 1"}));
    // Quads cover pixels 2..5 and 10..13 across, rows 2..5 of 8.
    ExpectLastFrame([&](int32_t x, int32_t y) {
        // Clip x from -0.75 to -0.25 maps to (x + 1) * 8, or 2 up to but not including 6; the
        // right quad gives 10 to 14. Clip y from -0.5 to 0.5 maps to (y + 1) * 4, or 2 to 6.
        if (y < 2 || y > 5)
            return black;
        if (x >= 2 && x <= 5)
            return redBytes;
        if (x >= 10 && x <= 13)
            return greenBytes;
        return black;
    });

    // The same sheet twice goes as one batch; the second quad is mirrored and still drawn.
    std::vector<RenderNode> mirrored = {QuadNode(Vector3f(-0.5f, 0, 0), 1.0f, green), QuadNode(Vector3f(0.5f, 0, 0), -1.0f, green)};
    drawFrame(mirrored);
    // The quad is symmetric about its centre, so mirroring keeps its pixels and reverses only its
    // winding. If culling ignored that, the right half would be black.
    EXPECT_EQ(gQuad.draws, (std::vector<std::string>{"B 0 1"}));
    ExpectLastFrame([&](int32_t x, int32_t y) {
        if (y < 2 || y > 5)
            return black;
        return (x >= 2 && x <= 5) || (x >= 10 && x <= 13) ? greenBytes : black;
    });
    EXPECT_EQ(m_Device->GetApi().glGetError(), GLenum(GL_NO_ERROR));

    // The shader, its deferred variants and the buffers go while the device is still installed;
    // the global device pointers are cleared last.
    ORVAN_DELETE(shader, kMemShader);
    DestroyDeferredShaderVariants();
    gQuad.buffers.Release();
    gQuad = QuadGeometry();
    SetBackendDevice(nullptr);
    SetGfxDeviceInstance(nullptr);
}
