// Clears inside an open render pass: a quad drawn with the built-in clear programs at the far
// plane, with every state the clear changes put back afterwards.
#include <utility>

#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/MetalClearPrograms.h"
#include "Runtime/Logging/ConsolePrint.h"

namespace
{
// The flags can be combined. For depth plus stencil, 6, the color test 6 & 1 gives 0 and turns
// color writes off, while 6 & 2 and 6 & 4 are non-zero and turn on depth writes and the stencil
// operation.
constexpr uint32_t kClearColorBit = 1;
constexpr uint32_t kClearDepthBit = 2;
constexpr uint32_t kClearStencilBit = 4;
constexpr uint32_t kClearInputMask = 9;
}

void GfxDeviceMetal::ClearWithQuad(uint32_t clearFlags, const ColorRGBAf& color)
{
    if (!m_ClearPrograms)
        m_ClearPrograms = std::make_unique<MetalClearPrograms>();
    // This comes before any state is saved or changed, so a failed load can return without
    // restoring anything.
    if (!m_ClearPrograms->Load(MakeProgramContext()))
    {
        // The exchange sets the flag and returns its old value, so the message appears once per
        // device and not on each clear.
        if (!std::exchange(m_ReportedClearPrograms, true))
            printf_console("Metal: the built-in clear programs did not compile, clears inside a render pass are skipped\n");
        return;
    }
    const DeviceBlendState* blend = m_State.blendState;
    const DeviceRasterState* raster = m_State.rasterState;
    const DeviceDepthState* depth = m_State.depthState;
    const DeviceStencilState* stencil = m_State.stencilState;
    const int32_t stencilRef = m_State.stencilRef;
    // The quad's programs and matrices write constants of their own, so the present contents are
    // captured here and put back after the draw.
    const MetalConstantBufferState::SnapshotData constants = m_ConstantBuffers->Snapshot();
    GpuProgram* savedPrograms[kGfxProgramStageCount] = {};
    const ProgramParameterSet* savedParameters[kGfxProgramStageCount] = {};
    // Stage 0 is the compute stage, which a draw does not use, so saving starts at 1, the vertex
    // stage.
    for (int stage = 1; stage < kGfxProgramStageCount; ++stage)
    {
        savedPrograms[stage] = m_StagePrograms[stage];
        savedParameters[stage] = m_StageParameters[stage];
    }

    GpuProgram* programs[kGfxProgramStageCount] = {nullptr, m_ClearPrograms->vertex.get(), m_ClearPrograms->fragment.get()};
    const ProgramParameterSet* parameters[kGfxProgramStageCount] = {nullptr, &m_ClearPrograms->vertexParameters,
                                                                    &m_ClearPrograms->fragmentParameters};
    SetStageShadersOnWorker(programs, parameters, nullptr, nullptr);

    GfxBlendState blendState;
    // The quad is drawn even when color is not cleared; a write mask of 0 on each target then
    // keeps the existing pixels.
    for (GfxRenderTargetBlend& target : blendState.renderTarget)
        target.writeMask = (clearFlags & kClearColorBit) != 0 ? kColorWriteAll : 0;
    GfxDepthState depthState;
    // The quad must cover each pixel whatever depth is already there, so the test passes
    // unconditionally and only the write depends on the flag.
    depthState.depthFunc = kFuncAlways;
    depthState.depthWrite = (clearFlags & kClearDepthBit) != 0 ? 1 : 0;
    GfxStencilState stencilState;
    if ((clearFlags & kClearStencilBit) != 0)
    {
        stencilState.stencilEnable = 1;
        // The stencil is cleared to 0 by the pass operation, not by a reference value. Both faces
        // are set so that the quad's winding does not matter.
        stencilState.stencilPassOpFront = stencilState.stencilPassOpBack = kStencilOpZero;
    }
    GfxRasterState rasterState;
    rasterState.cullMode = kCullOff;
    ApplyBlendState(MakeBlendStateObject(blendState));
    ApplyDepthState(MakeDepthStateObject(depthState));
    ApplyStencilState(MakeStencilStateObject(stencilState), 0);
    ApplyRasterState(MakeRasterStateObject(rasterState));

    // Wireframe would draw only the quad's edges and leave its inside uncleared.
    const bool wireframe = m_Wireframe;
    EnableWireframe(false);
    const Matrix4x4f world = QueryWorldMatrix();
    const Matrix4x4f view = QueryViewMatrix();
    const Matrix4x4f projection = QueryProjectionMatrix();
    Matrix4x4f ortho;
    // This projection maps x and y from 0 to 1 onto the whole viewport. With the far distance at
    // 100, the vertices at z = -100 land exactly on the far plane, so that is the depth written.
    ortho.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 100.0f);
    Matrix4x4f identity;
    identity.SetIdentity();
    LoadProjectionMatrix(ortho);
    LoadViewMatrix(identity);
    // The quad's corners are the viewport's: no object transform applies.
    LoadWorldMatrix(identity);

    ImmBegin(kPrimitiveQuads, kClearInputMask);
    ImmColor(color.r, color.g, color.b, color.a);
    ImmVertex(0.0f, 0.0f, -100.0f);
    ImmVertex(0.0f, 1.0f, -100.0f);
    ImmVertex(1.0f, 1.0f, -100.0f);
    ImmVertex(1.0f, 0.0f, -100.0f);
    // The draw has to be issued while the clear state is still applied; everything after this line
    // undoes it.
    ImmEnd();

    EnableWireframe(wireframe);
    SetStageShadersOnWorker(savedPrograms, savedParameters, nullptr, nullptr);
    // The constants go back after the saved programs are set again.
    m_ConstantBuffers->Restore(constants);
    ApplyBlendState(blend);
    ApplyDepthState(depth);
    ApplyStencilState(stencil, stencilRef);
    ApplyRasterState(raster);
    LoadProjectionMatrix(projection);
    LoadViewMatrix(view);
    LoadWorldMatrix(world);
}
