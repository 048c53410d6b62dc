#pragma once
// A null device that logs every call of the slots it overrides, in order, as "Name(args)", for
// tests of the layers above the device. It also counts calls made from a thread other than the
// recorded owner of the real device. Equal state descriptions share one state object; GPU
// programs are made, refused (null) or made unsupported as the test says, per program type.
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"

namespace orvan::test
{
// A program the recording device made: it runs nothing and reports whether it is supported.
class RecordedGpuProgram final : public GpuProgram
{
public:
    RecordedGpuProgram(int programType, bool supported) : m_ProgramType(programType)
    {
        m_StageKind = kGpuProgramStagesVertexAndFragment;
        m_NotSupported = !supported;
    }
    int GetProgramType() const { return m_ProgramType; }

private:
    int m_ProgramType;
};

enum class ProgramOutcome
{
    Made,          // a supported program with an empty parameter set
    Refused,       // null, as a back end that cannot compile the source
    Unsupported,   // a program whose support query answers false
};

class RecordingGfxDevice : public NullGfxDevice
{
public:
    // The outcome of BuildGpuProgram for one program type, or for every type without its own.
    void SetProgramOutcome(ProgramOutcome outcome) { m_DefaultOutcome = outcome; }
    void SetProgramOutcome(int programType, ProgramOutcome outcome) { m_Outcomes[programType] = outcome; }
    // Programs and parameter sets made and not yet disposed.
    int LivePrograms() const { return m_LivePrograms; }
    int LiveParameterSets() const { return m_LiveParameterSets; }

    std::vector<std::string> Calls() const;
    void ClearCalls();
    // Calls whose text starts with the given slot name.
    size_t CountOf(const std::string& name) const;
    int OffOwnerThreadCalls() const { return m_OffOwnerThreadCalls; }

    void ForgetCachedState() override;
    void ClearTargets(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil) override;
    void SetFlipProjectionY(bool flip) override;
    DeviceBlendState* MakeBlendStateObject(const GfxBlendState& state) override;
    DeviceDepthState* MakeDepthStateObject(const GfxDepthState& state) override;
    DeviceStencilState* MakeStencilStateObject(const GfxStencilState& state) override;
    DeviceRasterState* MakeRasterStateObject(const GfxRasterState& state) override;
    void ApplyBlendState(const DeviceBlendState* state) override;
    void ApplyRasterState(const DeviceRasterState* state) override;
    void ApplyDepthState(const DeviceDepthState* state) override;
    void ApplyStencilState(const DeviceStencilState* state, int stencilRef) override;
    void EnableSRGBOutput(bool enable) override;
    void SetInvertCulling(bool invert) override;
    void OverrideCullMode(int cullMode) override;
    void EnableWireframe(bool enable) override;
    void LoadWorldMatrix(const Matrix4x4f& matrix) override;
    void LoadViewMatrix(const Matrix4x4f& matrix) override;
    void LoadProjectionMatrix(const Matrix4x4f& matrix) override;
    void SetMirroredTransform(bool mirrored) override;
    void SetViewportRect(const RectInt& rect) override;
    void EnableScissorRect(const RectInt& rect) override;
    void DisableScissorTest() override;
    void BindStageTextures(int stage, int count, const GfxTextureBinding* bindings) override;
    void ApplySamplerSettings(TextureID texture, const GfxSamplerDesc& sampler) override;
    void ApplyPropertySheet(const ShaderPropertySheet* sheet) override;
    GpuProgram* BuildGpuProgram(int programType, const dynamic_array<uint8_t>& source, ProgramParameterSet** outParams) override;
    void SetStageShadersOnWorker(GpuProgram* const programs[kGfxProgramStageCount], const ProgramParameterSet* const parameters[kGfxProgramStageCount],
        const uint8_t* const values[kGfxProgramStageCount], const size_t valueSizes[kGfxProgramStageCount]) override;
    void TallyPassSetup() override;
    void StoreStencilRefBits(int value) override;
    void DisposeProgramParameters(ProgramParameterSet* params) override;
    void DisposeGpuProgram(GpuProgram* program) override;
    GfxBuffer* AllocateGpuBuffer(const GfxBufferDesc& desc) override;
    void FillNewGpuBuffer(GfxBuffer* buffer, const void* data, uint32_t flags) override;
    void ReplaceGpuBufferData(GfxBuffer* buffer, const void* data, uint32_t flags) override;
    void* BeginBufferWrite(GfxBuffer* buffer, uint64_t offset, uint64_t size) override;
    void FinishBufferWrite(GfxBuffer* buffer, uint64_t bytesWritten) override;
    void ReleaseGpuBuffer(GfxBuffer* buffer) override;
    void DrawGeometry(GfxBuffer* indexBuffer, int indexStride, GfxBuffer* const* vertexStreams, const int* strides, int streamCount,
        const DrawRangeRecord* ranges, int rangeCount, VertexDeclaration* declaration) override;
    void DrawGeometryIndirect(GfxPrimitiveType topology, GfxBuffer* const* vertexStreams, const int* strides, int streamCount,
        VertexDeclaration* declaration, ComputeBufferID argsBuffer, uint32_t argsOffset) override;
    void DrawWithoutVertices(GfxPrimitiveType topology, int vertexCount, int instanceCount) override;
    void DrawWithoutVerticesIndirect(GfxPrimitiveType topology, ComputeBufferID argsBuffer, uint32_t argsOffset) override;
    void DrawIndexedWithoutVertices(GfxPrimitiveType topology, GfxBuffer* indexBuffer, int indexCount, int instanceCount, int firstIndex) override;
    void ResolveColorTarget(RenderSurfaceBase* source, RenderSurfaceBase* destination) override;
    void DiscardSurfaceContents(RenderSurfaceBase** surface) override;
    void SetResolveFlags(RenderSurfaceBase* surface, uint32_t flags) override;
    bool CreateColorSurfaceStorage(RenderSurfaceBase* surface, GraphicsFormat format) override;
    bool CreateDepthSurfaceStorage(RenderSurfaceBase* surface, GraphicsFormat format) override;
    void DestroySurfaceStorage(RenderSurfaceBase* surface) override;
    void SetSurfaceResolutionScale(RenderSurfaceBase* surface, float widthScale, float heightScale) override;
    void LoadTexture2D(TextureID texture, const TextureUploadDesc& desc) override;
    void LoadTexture2DRegion(TextureID texture, const TextureRegionUploadDesc& desc) override;
    void ReleaseTexture(TextureID texture) override;
    void StartFrame() override;
    void FinishFrame() override;
    void PresentBackBuffer() override;
    void DrainGpuWork() override;
    void PrepareDraw() override;
    void SetRenderTargets(const RenderTargetSetup& setup) override;
    void BeginFencedWork(GfxFenceRecord* fence, int32_t value) override;
    void SetFencedWorkQueue(int32_t queue) override;
    void EndFencedWork(GfxFenceRecord* fence, int32_t value) override;
    void PrepareForNativePlugin() override;
    void RecoverFromNativePlugin() override;
    void RecordFrameTimingValue(const void* value) override;
    void OnOwnerThreadChanged(ThreadID thread) override;

protected:
    void Record(std::string call);

private:

    mutable std::mutex m_Mutex;
    std::vector<std::string> m_Calls;
    int m_OffOwnerThreadCalls = 0;
    ProgramOutcome m_DefaultOutcome = ProgramOutcome::Made;
    std::map<int, ProgramOutcome> m_Outcomes;
    int m_LivePrograms = 0;
    int m_LiveParameterSets = 0;
};
}
