/*
 * Turns device calls into lines of text that a test can read back and compare. Each override
 * builds its text with the Str and Rect helpers and hands it to Record, which appends it to one
 * list under a mutex. Some overrides then go on to NullGfxDevice, whose result or state the caller
 * still needs, while others end at the log entry. GPU programs and their parameter sets are made
 * and deleted here instead, with live counts that go up in BuildGpuProgram and down in the two
 * Dispose methods. Calls, CountOf and ClearCalls work on the same list under the same mutex.
 */
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"

#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GfxTextureDescs.h"
#include "Runtime/GfxDevice/ProgramParameters.h"
#include "Runtime/Memory/MemoryManager.h"

namespace orvan::test
{
namespace
{
// The three overloads take bool, int64_t and float, so an int or uint32_t argument would be
// ambiguous between them. That is why callers cast integers and enums to int64_t first.
std::string Str(bool value) { return value ? "true" : "false"; }
std::string Str(int64_t value) { return std::to_string(value); }
std::string Str(float value)
{
    char text[32];
    // %g keeps six significant digits and drops trailing zeros, so 1.0f is logged as "1", 0.5f as
    // "0.5" and 1000000.0f as "1e+06". Expected texts in tests have to use these forms.
    std::snprintf(text, sizeof(text), "%g", static_cast<double>(value));
    return text;
}
// Gives x, y, width, height without spaces, such as "0,0,64,32", ready to be placed between the
// parentheses of a call text.
std::string Rect(const RectInt& r)
{
    return Str(int64_t(r.x)) + "," + Str(int64_t(r.y)) + "," + Str(int64_t(r.width)) + "," + Str(int64_t(r.height));
}
}

// Returns a copy made while the lock is held, so the caller can walk it while further calls are
// being logged.
std::vector<std::string> RecordingGfxDevice::Calls() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Calls;
}

// Empties the log only. The off-owner count, the live counts and the chosen program outcomes keep
// their values.
void RecordingGfxDevice::ClearCalls()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Calls.clear();
}

size_t RecordingGfxDevice::CountOf(const std::string& name) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    size_t count = 0;
    for (const std::string& call : m_Calls)
    {
        // The name must be followed by "(" or be the entire text. "LoadTexture2D" has 13
        // characters, and at index 13 "LoadTexture2DRegion(...)" has "R", so that call is not
        // counted. Passing a full text such as "ApplyStencilState(3)" counts just the calls with
        // exactly those arguments.
        if (call.compare(0, name.size(), name) == 0 && (call.size() == name.size() || call[name.size()] == '('))
            ++count;
    }
    return count;
}

// The one place where the log grows. The mutex is not recursive, so code running under this lock
// must not call Calls, CountOf, ClearCalls or Record again.
void RecordingGfxDevice::Record(std::string call)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // A call from another thread is counted and still logged. The check has to run on the calling
    // thread, as it asks about the current one.
    if (!IsBackendDeviceOwnerThread())
        ++m_OffOwnerThreadCalls;
    m_Calls.push_back(std::move(call));
}

// Logging comes before the base call here and in the other forwarding overrides, so if the base
// reaches another overridden slot, that entry follows the one that caused it.
void RecordingGfxDevice::ForgetCachedState() { Record("ForgetCachedState()"); NullGfxDevice::ForgetCachedState(); }

void RecordingGfxDevice::ClearTargets(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil)
{
    Record("ClearTargets(" + Str(int64_t(clearFlags)) + "," + Str(color.r) + "," + Str(color.g) + "," + Str(color.b) + "," + Str(color.a)
        + "," + Str(depth) + "," + Str(int64_t(stencil)) + ")");
}

void RecordingGfxDevice::SetFlipProjectionY(bool flip) { Record("SetFlipProjectionY(" + Str(flip) + ")"); NullGfxDevice::SetFlipProjectionY(flip); }
// The state's contents are not in the text, so the log shows how often and when an object was
// requested. The object itself comes from the base class.
DeviceBlendState* RecordingGfxDevice::MakeBlendStateObject(const GfxBlendState& state) { Record("MakeBlendStateObject()"); return NullGfxDevice::MakeBlendStateObject(state); }
DeviceDepthState* RecordingGfxDevice::MakeDepthStateObject(const GfxDepthState& state) { Record("MakeDepthStateObject()"); return NullGfxDevice::MakeDepthStateObject(state); }
DeviceStencilState* RecordingGfxDevice::MakeStencilStateObject(const GfxStencilState& state) { Record("MakeStencilStateObject()"); return NullGfxDevice::MakeStencilStateObject(state); }
DeviceRasterState* RecordingGfxDevice::MakeRasterStateObject(const GfxRasterState& state) { Record("MakeRasterStateObject()"); return NullGfxDevice::MakeRasterStateObject(state); }
// The four Apply calls stop at the log, and the state object is neither read nor named. Only the
// stencil reference value is written out.
void RecordingGfxDevice::ApplyBlendState(const DeviceBlendState*) { Record("ApplyBlendState()"); }
void RecordingGfxDevice::ApplyRasterState(const DeviceRasterState*) { Record("ApplyRasterState()"); }
void RecordingGfxDevice::ApplyDepthState(const DeviceDepthState*) { Record("ApplyDepthState()"); }
void RecordingGfxDevice::ApplyStencilState(const DeviceStencilState*, int stencilRef) { Record("ApplyStencilState(" + Str(int64_t(stencilRef)) + ")"); }
void RecordingGfxDevice::EnableSRGBOutput(bool enable) { Record("EnableSRGBOutput(" + Str(enable) + ")"); NullGfxDevice::EnableSRGBOutput(enable); }
void RecordingGfxDevice::SetInvertCulling(bool invert) { Record("SetInvertCulling(" + Str(invert) + ")"); NullGfxDevice::SetInvertCulling(invert); }
void RecordingGfxDevice::OverrideCullMode(int cullMode) { Record("OverrideCullMode(" + Str(int64_t(cullMode)) + ")"); NullGfxDevice::OverrideCullMode(cullMode); }
void RecordingGfxDevice::EnableWireframe(bool enable) { Record("EnableWireframe(" + Str(enable) + ")"); NullGfxDevice::EnableWireframe(enable); }
void RecordingGfxDevice::LoadWorldMatrix(const Matrix4x4f& matrix) { Record("LoadWorldMatrix()"); NullGfxDevice::LoadWorldMatrix(matrix); }
void RecordingGfxDevice::LoadViewMatrix(const Matrix4x4f& matrix) { Record("LoadViewMatrix()"); NullGfxDevice::LoadViewMatrix(matrix); }
void RecordingGfxDevice::LoadProjectionMatrix(const Matrix4x4f& matrix) { Record("LoadProjectionMatrix()"); NullGfxDevice::LoadProjectionMatrix(matrix); }
// Unlike the matrix setters above, this is not passed on to the base.
void RecordingGfxDevice::SetMirroredTransform(bool mirrored) { Record("SetMirroredTransform(" + Str(mirrored) + ")"); }
void RecordingGfxDevice::SetViewportRect(const RectInt& rect) { Record("SetViewportRect(" + Rect(rect) + ")"); NullGfxDevice::SetViewportRect(rect); }
void RecordingGfxDevice::EnableScissorRect(const RectInt& rect) { Record("EnableScissorRect(" + Rect(rect) + ")"); NullGfxDevice::EnableScissorRect(rect); }
void RecordingGfxDevice::DisableScissorTest() { Record("DisableScissorTest()"); NullGfxDevice::DisableScissorTest(); }
// Logs the stage and the number of bindings. The bindings themselves are not read.
void RecordingGfxDevice::BindStageTextures(int stage, int count, const GfxTextureBinding*) { Record("BindStageTextures(" + Str(int64_t(stage)) + "," + Str(int64_t(count)) + ")"); }
void RecordingGfxDevice::ApplySamplerSettings(TextureID texture, const GfxSamplerDesc&) { Record("ApplySamplerSettings(" + Str(int64_t(texture)) + ")"); }
void RecordingGfxDevice::ApplyPropertySheet(const ShaderPropertySheet*) { Record("ApplyPropertySheet()"); }

void RecordingGfxDevice::SetStageShadersOnWorker(GpuProgram* const programs[kGfxProgramStageCount],
    const ProgramParameterSet* const parameters[kGfxProgramStageCount], const uint8_t* const values[kGfxProgramStageCount],
    const size_t valueSizes[kGfxProgramStageCount])
{
    // Per stage: "-" when empty, else the stage's value byte count.
    std::string stages;
    for (int stage = 0; stage < kGfxProgramStageCount; ++stage)
    {
        if (stage != 0)
            stages += ",";
        // A stage is empty only when program, parameters and values are all null. A stage with a
        // program but no value bytes therefore shows its size, "0", and not "-": three stages with
        // 64 bytes, nothing, and a program without values give "64,-,0".
        const bool empty = programs[stage] == nullptr && parameters[stage] == nullptr && values[stage] == nullptr;
        stages += empty ? std::string("-") : Str(int64_t(valueSizes[stage]));
    }
    Record("SetStageShadersOnWorker(" + stages + ")");
}

void RecordingGfxDevice::TallyPassSetup()
{
    Record("TallyPassSetup()");
    NullGfxDevice::TallyPassSetup();
}

void RecordingGfxDevice::StoreStencilRefBits(int value)
{
    Record("StoreStencilRefBits(" + Str(int64_t(value)) + ")");
    NullGfxDevice::StoreStencilRefBits(value);
}

// Does not go through the base class. The log gets the program type and the source size in bytes,
// and the source text is not examined.
GpuProgram* RecordingGfxDevice::BuildGpuProgram(int programType, const dynamic_array<uint8_t>& source, ProgramParameterSet** outParams)
{
    Record("BuildGpuProgram(" + Str(int64_t(programType)) + "," + Str(int64_t(source.size())) + ")");
    // Cleared before the outcome is looked at, so a refused build leaves null in the caller's
    // variable and not an old pointer.
    if (outParams != nullptr)
        *outParams = nullptr;
    const auto own = m_Outcomes.find(programType);
    // An outcome set for this type wins over the default. With the default Refused and type 5 set
    // to Made, type 5 gets a program and other types without their own entry get null.
    const ProgramOutcome outcome = own != m_Outcomes.end() ? own->second : m_DefaultOutcome;
    if (outcome == ProgramOutcome::Refused)
        return nullptr;
    // An Unsupported program gets a parameter set as well. A caller that passes no outParams gets
    // none, and the live count stays as it was, since nobody could dispose of the set.
    if (outParams != nullptr)
    {
        *outParams = ORVAN_NEW(ProgramParameterSet, kMemShader);
        ++m_LiveParameterSets;
    }
    ++m_LivePrograms;
    return ORVAN_NEW(RecordedGpuProgram, kMemShader, programType, outcome == ProgramOutcome::Made);
}

// A null is logged but leaves the count alone. Anything else must be a set that BuildGpuProgram
// handed out and that has not been disposed yet, as it is deleted here and the count drops by one.
void RecordingGfxDevice::DisposeProgramParameters(ProgramParameterSet* params)
{
    Record("DisposeProgramParameters()");
    if (params == nullptr)
        return;
    --m_LiveParameterSets;
    ORVAN_DELETE(params, kMemShader);
}

void RecordingGfxDevice::DisposeGpuProgram(GpuProgram* program)
{
    Record("DisposeGpuProgram()");
    if (program == nullptr)
        return;
    // Mirrors the increment in BuildGpuProgram, so LivePrograms returns to zero once each program
    // made has been disposed. Parameter sets are counted apart and need their own dispose call.
    --m_LivePrograms;
    ORVAN_DELETE(program, kMemShader);
}
// The buffer comes from the base, so its description can be read later, as
// DrawIndexedWithoutVertices does for the stride.
GfxBuffer* RecordingGfxDevice::AllocateGpuBuffer(const GfxBufferDesc& desc) { Record("AllocateGpuBuffer(" + Str(int64_t(desc.size)) + ")"); return NullGfxDevice::AllocateGpuBuffer(desc); }
void RecordingGfxDevice::FillNewGpuBuffer(GfxBuffer* buffer, const void* data, uint32_t flags) { Record("FillNewGpuBuffer()"); NullGfxDevice::FillNewGpuBuffer(buffer, data, flags); }
void RecordingGfxDevice::ReplaceGpuBufferData(GfxBuffer* buffer, const void* data, uint32_t flags) { Record("ReplaceGpuBufferData()"); NullGfxDevice::ReplaceGpuBufferData(buffer, data, flags); }

void* RecordingGfxDevice::BeginBufferWrite(GfxBuffer* buffer, uint64_t offset, uint64_t size)
{
    Record("BeginBufferWrite(" + Str(int64_t(offset)) + "," + Str(int64_t(size)) + ")");
    // The caller writes through the pointer the base returns. FinishBufferWrite only logs the byte
    // count and does not tell the base.
    return NullGfxDevice::BeginBufferWrite(buffer, offset, size);
}

void RecordingGfxDevice::FinishBufferWrite(GfxBuffer*, uint64_t bytesWritten) { Record("FinishBufferWrite(" + Str(int64_t(bytesWritten)) + ")"); }
void RecordingGfxDevice::ReleaseGpuBuffer(GfxBuffer* buffer) { Record("ReleaseGpuBuffer()"); NullGfxDevice::ReleaseGpuBuffer(buffer); }

void RecordingGfxDevice::DrawGeometry(GfxBuffer*, int indexStride, GfxBuffer* const*, const int*, int streamCount, const DrawRangeRecord*,
    int rangeCount, VertexDeclaration*)
{
    // Logs index stride, stream count and range count, so QuadTestBuffers::Draw appears as
    // "DrawGeometry(2,1,1)". Buffers and range contents are left out; GeometryTestDevice stores
    // those before it calls this.
    Record("DrawGeometry(" + Str(int64_t(indexStride)) + "," + Str(int64_t(streamCount)) + "," + Str(int64_t(rangeCount)) + ")");
}

void RecordingGfxDevice::DrawGeometryIndirect(GfxPrimitiveType topology, GfxBuffer* const*, const int*, int streamCount, VertexDeclaration*,
    ComputeBufferID argsBuffer, uint32_t argsOffset)
{
    // Topology and buffer id are written as plain numbers, here and in the other draw calls.
    Record("DrawGeometryIndirect(" + Str(int64_t(topology)) + "," + Str(int64_t(streamCount)) + "," + Str(int64_t(argsBuffer)) + "," +
        Str(int64_t(argsOffset)) + ")");
}

void RecordingGfxDevice::DrawWithoutVertices(GfxPrimitiveType topology, int vertexCount, int instanceCount)
{
    Record("DrawWithoutVertices(" + Str(int64_t(topology)) + "," + Str(int64_t(vertexCount)) + "," + Str(int64_t(instanceCount)) + ")");
}

void RecordingGfxDevice::BeginFencedWork(GfxFenceRecord* fence, int32_t value)
{
    // The fence is only tested for null and not read or changed, so a call without one and with
    // value 3 gives "BeginFencedWork(none,3)".
    Record(std::string("BeginFencedWork(") + (fence != nullptr ? "fence" : "none") + "," + Str(int64_t(value)) + ")");
}
void RecordingGfxDevice::SetFencedWorkQueue(int32_t queue) { Record("SetFencedWorkQueue(" + Str(int64_t(queue)) + ")"); }
void RecordingGfxDevice::EndFencedWork(GfxFenceRecord* fence, int32_t value)
{
    Record(std::string("EndFencedWork(") + (fence != nullptr ? "fence" : "none") + "," + Str(int64_t(value)) + ")");
}

void RecordingGfxDevice::DrawWithoutVerticesIndirect(GfxPrimitiveType topology, ComputeBufferID argsBuffer, uint32_t argsOffset)
{
    Record("DrawWithoutVerticesIndirect(" + Str(int64_t(topology)) + "," + Str(int64_t(argsBuffer)) + "," + Str(int64_t(argsOffset)) + ")");
}

void RecordingGfxDevice::DrawIndexedWithoutVertices(GfxPrimitiveType topology, GfxBuffer* indexBuffer, int indexCount, int instanceCount, int firstIndex)
{
    // The index size (4 for a buffer of stride 4, else 2; 0 without a buffer): which shared quad buffer was used.
    const int64_t stride = indexBuffer == nullptr ? 0 : indexBuffer->GetDesc().stride == 4 ? 4 : 2;
    Record("DrawIndexedWithoutVertices(" + Str(int64_t(topology)) + "," + Str(stride) + "," + Str(int64_t(indexCount)) + "," + Str(int64_t(instanceCount)) +
        "," + Str(int64_t(firstIndex)) + ")");
}

void RecordingGfxDevice::ResolveColorTarget(RenderSurfaceBase*, RenderSurfaceBase*) { Record("ResolveColorTarget()"); }
void RecordingGfxDevice::DiscardSurfaceContents(RenderSurfaceBase**) { Record("DiscardSurfaceContents()"); }
void RecordingGfxDevice::SetResolveFlags(RenderSurfaceBase* surface, uint32_t flags)
{
    // "color" needs a surface whose colorSurface is set. A null surface is logged as "depth", the
    // same as a depth surface.
    Record(std::string("SetResolveFlags(") + (surface != nullptr && surface->colorSurface ? "color," : "depth,") + Str(int64_t(flags)) + ")");
}
// The base decides whether storage creation succeeds, and its answer is returned unchanged.
// DestroySurfaceStorage below is logged without reaching the base.
bool RecordingGfxDevice::CreateColorSurfaceStorage(RenderSurfaceBase* surface, GraphicsFormat format) { Record("CreateColorSurfaceStorage(" + Str(int64_t(format)) + ")"); return NullGfxDevice::CreateColorSurfaceStorage(surface, format); }
bool RecordingGfxDevice::CreateDepthSurfaceStorage(RenderSurfaceBase* surface, GraphicsFormat format) { Record("CreateDepthSurfaceStorage(" + Str(int64_t(format)) + ")"); return NullGfxDevice::CreateDepthSurfaceStorage(surface, format); }
void RecordingGfxDevice::DestroySurfaceStorage(RenderSurfaceBase*) { Record("DestroySurfaceStorage()"); }

void RecordingGfxDevice::SetSurfaceResolutionScale(RenderSurfaceBase*, float widthScale, float heightScale)
{
    Record("SetSurfaceResolutionScale(" + Str(widthScale) + "," + Str(heightScale) + ")");
}

void RecordingGfxDevice::LoadTexture2D(TextureID texture, const TextureUploadDesc&) { Record("LoadTexture2D(" + Str(int64_t(texture)) + ")"); }
void RecordingGfxDevice::LoadTexture2DRegion(TextureID texture, const TextureRegionUploadDesc& desc)
{
    // This text separates its arguments with a comma and a space, while the others use a bare
    // comma. A test comparing full texts has to match that.
    Record("LoadTexture2DRegion(" + Str(int64_t(texture)) + ", " + Str(int64_t(desc.x)) + ", " + Str(int64_t(desc.y)) + ", " + Str(int64_t(desc.width))
           + ", " + Str(int64_t(desc.height)) + ", " + Str(int64_t(desc.format)) + ")");
}
void RecordingGfxDevice::ReleaseTexture(TextureID texture) { Record("ReleaseTexture(" + Str(int64_t(texture)) + ")"); }
// StartFrame and FinishFrame also run in the base. Presenting, draining, PrepareDraw and
// SetRenderTargets leave just their entry in the log.
void RecordingGfxDevice::StartFrame() { Record("StartFrame()"); NullGfxDevice::StartFrame(); }
void RecordingGfxDevice::FinishFrame() { Record("FinishFrame()"); NullGfxDevice::FinishFrame(); }
void RecordingGfxDevice::PresentBackBuffer() { Record("PresentBackBuffer()"); }
void RecordingGfxDevice::DrainGpuWork() { Record("DrainGpuWork()"); }
void RecordingGfxDevice::PrepareDraw() { Record("PrepareDraw()"); }
void RecordingGfxDevice::SetRenderTargets(const RenderTargetSetup&) { Record("SetRenderTargets()"); }
void RecordingGfxDevice::PrepareForNativePlugin() { Record("PrepareForNativePlugin()"); NullGfxDevice::PrepareForNativePlugin(); }
void RecordingGfxDevice::RecoverFromNativePlugin() { Record("RecoverFromNativePlugin()"); NullGfxDevice::RecoverFromNativePlugin(); }
void RecordingGfxDevice::RecordFrameTimingValue(const void*) { Record("RecordFrameTimingValue()"); }
// The new thread id is neither logged nor stored. Record asks IsBackendDeviceOwnerThread afresh at
// each call.
void RecordingGfxDevice::OnOwnerThreadChanged(ThreadID) { Record("OnOwnerThreadChanged()"); }
}
