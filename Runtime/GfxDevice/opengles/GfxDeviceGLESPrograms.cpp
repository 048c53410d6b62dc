// The GLES device's program slots: the current GLSL program and its parameters, the built-in
// matrix uniforms, constant buffers and vertex declarations.
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/SheetPropertySource.h"
#include "Runtime/GfxDevice/VertexDeclarationCache.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlesBarriers.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
// GLSL programs report this program kind.
constexpr int32_t kGlslProgramKind = 6;

// The GPU program types whose code is GLSL text.
bool IsGlslProgramType(int programType)
{
    return programType >= 2 && programType <= 8;
}

// Indexes the builtins array, the program's builtin locations and the parameter set's
// builtinMatrices alike, so the values must agree with all three. PrepareDraw uploads the first
// two when the object or program changes and the other four by the matrix change mask.
enum BuiltinMatrix
{
    kObjectToWorld = 0,
    kWorldToObject = 1,
    kMatrixV = 2,
    kMatrixInvV = 3,
    kMatrixP = 4,
    kMatrixVP = 5,
};
}

// Only the fragment slot is looked at: one GlslGpuProgramGLES object holds all its stages, which
// IsProgramStageBound queries through HasStage. The value block is the byte range from values to
// values + valuesSize, and a null block leaves the parameters unapplied.
void GfxDeviceGLES::SetShadersOnWorker(GpuProgram* const programs[kShaderSetSlotCount], const ProgramParameterSet* const parameters[kShaderSetSlotCount],
    const uint8_t* values, size_t valuesSize)
{
    GpuProgram* fragment = programs != nullptr ? programs[kShaderSetFragmentSlot] : nullptr;
    const ProgramParameterSet* fragmentParameters = parameters != nullptr ? parameters[kShaderSetFragmentSlot] : nullptr;
    // If the program or its parameters are missing, or the program is of another kind, both
    // current pointers become null and later draws skip the uniform uploads.
    if (fragment != nullptr && fragment->GetStageKind() == kGlslProgramKind && fragmentParameters != nullptr)
    {
        auto* program = static_cast<GlslGpuProgramGLES*>(fragment);
        // Another program has never seen the world matrices the current object set.
        if (program != m_State.currentProgram)
            m_State.builtinsDirty = true;
        m_State.currentProgram = program;
        m_State.currentProgramParameters = fragmentParameters;
        // Done before ApplyParameters receives the list, so this program's constant buffers do not
        // start from the previous program's binding points.
        m_State.constantBuffers.ResetBindingPoints();
        if (values != nullptr)
            program->ApplyParameters(static_cast<int32_t>(m_ProgramApplyCount), *fragmentParameters, values, values + valuesSize, m_State.constantBuffers,
                *this, true);
        program->MarkNeedsBind();
        // Each application of values gets its own number, and PrepareDraw hands the latest count
        // to the program.
        ++m_ProgramApplyCount;
    }
    else
    {
        m_State.currentProgram = nullptr;
        m_State.currentProgramParameters = nullptr;
    }
    // Caches pointers into the current parameter set, null where the program has no location for
    // the matrix. UploadBuiltinMatrix takes null as nothing to upload. The pointers do not own
    // anything and are valid only as long as that parameter set.
    for (int slot = 0; slot < kBuiltinMatrixSlotCount; ++slot)
    {
        const ProgramParameterSet* current = m_State.currentProgramParameters;
        const bool present = current != nullptr && m_State.currentProgram->GetBuiltinLocation(slot) >= 0;
        m_State.builtins[slot] = present ? &current->builtinMatrices[slot] : nullptr;
    }
}

void GfxDeviceGLES::SetStageShadersOnWorker(GpuProgram* const programs[kGfxProgramStageCount],
    const ProgramParameterSet* const parameters[kGfxProgramStageCount], const uint8_t* const values[kGfxProgramStageCount],
    const size_t valueSizes[kGfxProgramStageCount])
{
    // The stage arrays are passed on as slot arrays, which is valid only while both have the same
    // length.
    static_assert(kGfxProgramStageCount == kShaderSetSlotCount);
    SetShadersOnWorker(programs, parameters, values[kShaderSetFragmentSlot], valueSizes[kShaderSetFragmentSlot]);
}

void GfxDeviceGLES::ApplyPropertySheet(const ShaderPropertySheet* sheet)
{
    const PropertySheetServices* services = GetPropertySheetServices();
    if (sheet == nullptr || services == nullptr || m_State.currentProgram == nullptr || m_State.currentProgramParameters == nullptr)
        return;
    // Only what the sheet defines is written; the rest keeps what the shader set applied.
    const ProgramParameterSet& parameters = *m_State.currentProgramParameters;
    // Emptied first, so that the offsets of the values written next start at 0 and nothing from
    // the previous sheet is left in the block.
    m_PropertyValues.resize_uninitialized(0);
    WriteGpuProgramParameters(parameters, SheetPropertySource(*services, *sheet), m_PropertyValues);
    const uint8_t* values = m_PropertyValues.data();
    m_State.currentProgram->ApplyParameters(static_cast<int32_t>(m_ProgramApplyCount), parameters, values, values + m_PropertyValues.size(),
        m_State.constantBuffers, *this, false);
    // The sheet counts as a further application, so the program sees a different number at the
    // next draw than the one the shader set used.
    ++m_ProgramApplyCount;
}

bool GfxDeviceGLES::IsProgramStageBound(int stage)
{
    // Shader-set slots count from 1 (vertex); the program numbers its stages from 0.
    return m_State.currentProgram != nullptr && m_State.currentProgram->HasStage(stage - 1);
}

// Program types that are not GLSL, or that the renderer does not support, go to the base class.
// Otherwise the caller owns the returned program and, if it asked for them, the parameters; they
// are released through DisposeGpuProgram and DisposeProgramParameters.
GpuProgram* GfxDeviceGLES::BuildGpuProgram(int programType, const dynamic_array<uint8_t>& source, ProgramParameterSet** outParams)
{
    if (outParams != nullptr)
        *outParams = nullptr;
    if (!IsGlslProgramType(programType) || CheckGpuProgramSupport(GetRenderer(), programType) != kGpuProgramSupported)
        return GfxThreadableDevice::BuildGpuProgram(programType, source, outParams);
    ProgramParameterSet* parameters = ORVAN_NEW(ProgramParameterSet, kMemShader);
    std::vector<int32_t> propertyNames;
    GlslProgramCreation creation;
    creation.parameters = parameters;
    creation.propertyNames = &propertyNames;
    creation.device = this;
    // Built with an explicit length, so the source bytes need no terminating zero.
    const std::string text(reinterpret_cast<const char*>(source.data()), source.size());
    GpuProgram* program = ORVAN_NEW(GlslGpuProgramGLES, kMemShader, m_Api, text, creation);
    // Creation fills a parameter set in either case; when the caller does not want it, it is freed
    // here because nobody else holds it.
    if (outParams != nullptr)
        *outParams = parameters;
    else
        ORVAN_DELETE(parameters, kMemShader);
    return program;
}

void GfxDeviceGLES::DisposeProgramParameters(ProgramParameterSet* params)
{
    if (params == m_State.currentProgramParameters)
        m_State.currentProgramParameters = nullptr;
    ORVAN_DELETE(params, kMemShader);
}

void GfxDeviceGLES::DisposeGpuProgram(GpuProgram* program)
{
    if (program == nullptr)
        return;
    // The builtins point into the parameter set of this program, so they are dropped together with
    // the two current pointers.
    if (program == m_State.currentProgram)
    {
        m_State.currentProgram = nullptr;
        m_State.currentProgramParameters = nullptr;
        for (const BuiltinMatrixSlot*& builtin : m_State.builtins)
            builtin = nullptr;
    }
    ORVAN_DELETE(program, kMemShader);
}

// Only marks the matrices as stale. The upload waits for PrepareDraw, so several loads between two
// draws cost one upload.
void GfxDeviceGLES::LoadWorldMatrix(const Matrix4x4f& matrix)
{
    GfxThreadableDevice::LoadWorldMatrix(matrix);
    m_State.builtinsDirty = true;
}

// Does nothing when the program lacks the matrix, so PrepareDraw can offer each slot without
// asking first.
void GfxDeviceGLES::UploadBuiltinMatrix(int slot, const Matrix4x4f& matrix)
{
    const BuiltinMatrixSlot* builtin = m_State.builtins[slot];
    if (builtin == nullptr || m_State.currentProgram == nullptr)
        return;
    const GLint location = m_State.currentProgram->GetBuiltinLocation(slot);
    if (location < 0)
        return;
    // A set flag means the uniform is an array of four vectors rather than a matrix; both calls
    // send the same 16 floats.
    if (builtin->flag != 0)
    {
        if (m_Api.glUniform4fv != nullptr)
            m_Api.glUniform4fv(location, 4, matrix.GetPtr());
    }
    else if (m_Api.glUniformMatrix4fv != nullptr)
        m_Api.glUniformMatrix4fv(location, 1, GL_FALSE, matrix.GetPtr());
}

// Brings GL up to date before a draw: framebuffer, random write targets and barriers first, then
// the program, its matrices and last the constant buffers. Each draw path calls it before issuing
// its GL draw.
void GfxDeviceGLES::PrepareDraw()
{
    GetFramebufferManager().ApplyPending(false);
    BindRandomWriteTargetsForDraw();
    IssuePendingBarriers(m_State, m_Api);
    QueryWorldViewMatrix();
    // The glUniform calls write to the program in use, so the program is prepared before any
    // matrix is uploaded.
    if (m_State.currentProgram != nullptr)
        m_State.currentProgram->PrepareDraw(static_cast<int32_t>(m_ProgramApplyCount), 0);
    if (m_State.builtinsDirty)
    {
        UploadBuiltinMatrix(kObjectToWorld, m_WorldMatrix);
        // The inverse is computed only for programs that read it. A matrix that cannot be
        // inverted, such as one with a zero scale, yields a zero matrix instead of uninitialised
        // values.
        if (m_State.builtins[kWorldToObject] != nullptr)
        {
            Matrix4x4f inverse;
            if (!m_WorldMatrix.InvertAffine(inverse))
                inverse.SetZero();
            UploadBuiltinMatrix(kWorldToObject, inverse);
        }
    }
    // Bit 0 stands for the view and bit 1 for the projection. The combined matrix depends on both
    // and is sent on any change: a mask of 2 uploads the projection and the combined matrix but
    // neither view matrix.
    const uint32_t changed = m_BuiltinMatrixChangeMask;
    if (changed != 0)
    {
        if ((changed & 1u) != 0)
        {
            UploadBuiltinMatrix(kMatrixV, m_BuiltinParams.matrices[BuiltinShaderParams::kMatrixView]);
            UploadBuiltinMatrix(kMatrixInvV, m_BuiltinParams.matrices[BuiltinShaderParams::kMatrixInverseView]);
        }
        if ((changed & 2u) != 0)
            UploadBuiltinMatrix(kMatrixP, m_BuiltinParams.matrices[BuiltinShaderParams::kMatrixDeviceProjection]);
        UploadBuiltinMatrix(kMatrixVP, m_BuiltinParams.matrices[BuiltinShaderParams::kMatrixViewProjection]);
        m_BuiltinMatrixChangeMask = 0;
    }
    m_State.builtinsDirty = false;
    // Uploads and binds the changed constant buffers (of the active eye in stereo).
    m_Stereo.BeforeDraw();
}

void GfxDeviceGLES::FinishDraw()
{
    m_Stereo.AfterDraw();
}

// The key is made from the name and the size, so one name written with two sizes refers to two
// buffers. A negative size is refused because the unsigned cast would turn it into a huge one.
void GfxDeviceGLES::WriteConstantBuffer(int constantBuffer, const void* data, int size, uint32_t)
{
    if (size < 0)
        return;
    const uint32_t bytes = static_cast<uint32_t>(size);
    m_State.constantBuffers.FindOrCreate(GlesConstantBufferList::MakeKey(static_cast<uint32_t>(constantBuffer), bytes), data, bytes);
}

void GfxDeviceGLES::RebindConstantBuffers(const uint64_t* oldKeys, const uint64_t* newKeys, int count, uint32_t flags)
{
    // The new key's buffer takes over the binding point of the old one; it is created at the new
    // size when missing.
    GlesConstantBufferList& list = m_State.constantBuffers;
    for (int i = 0; i < count; ++i)
    {
        if (oldKeys[i] == newKeys[i])
            continue;
        for (size_t entry = 0; entry < list.Count(); ++entry)
        {
            if (list.KeyAt(static_cast<int>(entry)) != oldKeys[i])
                continue;
            // The upper 32 bits of a key hold the buffer size, so a key of (256 << 32) | 7 creates
            // 256 bytes. No data is passed, as only the binding point moves here.
            const int target = list.FindOrCreate(newKeys[i], nullptr, static_cast<uint32_t>(newKeys[i] >> 32));
            list.MoveBindingPoint(static_cast<int>(entry), target);
            break;
        }
    }
    m_ConstantBufferBindingValue = flags;
}

void GfxDeviceGLES::LinkConstantBuffers(int nameA, int nameB, int nameLinked, int size)
{
    if (size < 0)
        return;
    m_State.constantBuffers.SetAlternatives(static_cast<uint32_t>(nameA), static_cast<uint32_t>(nameB), static_cast<uint32_t>(nameLinked),
        static_cast<uint32_t>(size));
}

// A vertex layout as this device keeps it: the channels are bound at draw time from this copy.
class VertexDeclarationGLES : public VertexDeclaration
{
public:
    explicit VertexDeclarationGLES(const VertexChannelsInfo& layout) : VertexDeclaration(layout), m_Layout(layout) {}
    const VertexChannelsInfo& GetLayout() const { return m_Layout; }

private:
    // Held by value, so the pointer GetDeclarationLayout returns stays valid as long as the
    // declaration does.
    VertexChannelsInfo m_Layout;
};

class VertexDeclarationCacheGLES : public VertexDeclarationCache
{
public:
    VertexDeclarationCacheGLES() : VertexDeclarationCache(ThreadingDirect) {}
    // The declarations have to go here and not in the base destructor: by then the virtual
    // DestroyVertexDeclaration would no longer reach this class.
    ~VertexDeclarationCacheGLES() override { DestroyAllDeclarations(); }

protected:
    // Allocated under the same memory label that DestroyVertexDeclaration frees with; the two must
    // stay paired.
    VertexDeclaration* CreateVertexDeclaration(const VertexChannelsInfo& layout) override
    {
        return ORVAN_NEW(VertexDeclarationGLES, kMemGfxDevice, layout);
    }
    void DestroyVertexDeclaration(VertexDeclaration* declaration) override { ORVAN_DELETE(declaration, kMemGfxDevice); }
};

// Repeated calls keep the existing cache, since replacing it would leak it and its declarations.
void GfxDeviceGLES::CreateVertexDeclarationCache()
{
    if (m_VertexDeclarationCache == nullptr)
        m_VertexDeclarationCache = ORVAN_NEW(VertexDeclarationCacheGLES, kMemGfxDevice);
}

// Destroying the cache also destroys its declarations, so no draw may use one afterwards. The null
// lets CreateVertexDeclarationCache build a new one.
void GfxDeviceGLES::DestroyVertexDeclarationCache()
{
    ORVAN_DELETE(m_VertexDeclarationCache, kMemGfxDevice);
    m_VertexDeclarationCache = nullptr;
}

// The cast is valid only for declarations made by VertexDeclarationCacheGLES.
const VertexChannelsInfo* GfxDeviceGLES::GetDeclarationLayout(const VertexDeclaration* declaration)
{
    return declaration != nullptr ? &static_cast<const VertexDeclarationGLES*>(declaration)->GetLayout() : nullptr;
}
