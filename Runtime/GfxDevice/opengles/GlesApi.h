#pragma once
// The GLES back end's single gateway to GL: the table of entry points loaded by name, followed by
// a shadow of the context state that lets every wrapper skip calls that would change nothing.
// One per device; GetCurrentGlesApi() reaches the current one from helpers that are not handed it.
#include <cstdint>
#include <memory>
#include <pthread.h>

#include "Runtime/GfxDevice/opengles/GlesContextLevel.h"
#include "Runtime/GfxDevice/opengles/GlesContextObject.h"
#include "Runtime/GfxDevice/opengles/GlesExtensions.h"
#include "Runtime/GfxDevice/opengles/GlesHeaders.h"

struct GlesTranslation;
struct GlesTranslatedStencilState;
struct GraphicsCaps;
struct GlesSamplerSettings;

// Capabilities tracked in the enabled-capabilities mask, by bit.
enum GlesCapability : int
{
    kGlesCapBlend = 0,
    kGlesCapCullFace,
    kGlesCapDebugOutput,
    kGlesCapDebugOutputSynchronous,
    kGlesCapDepthTest,
    kGlesCapDither,
    kGlesCapFramebufferSRGB,
    kGlesCapLineSmooth,
    kGlesCapMultisample,
    kGlesCapPolygonOffsetFill,
    kGlesCapPolygonOffsetLine,
    kGlesCapRasterizerDiscard,
    kGlesCapSampleAlphaToCoverage,
    kGlesCapScissorTest,
    kGlesCapStencilTest,
    kGlesCapTextureCubeMapSeamless,
    kGlesCapProgramPointSize,
    kGlesCapDepthClamp,
    kGlesCapabilityCount
};
GLenum GetGlesCapabilityEnum(int capabilityIndex);

// Indices into the bound-buffer shadow.
enum GlesBufferSlot : int
{
    kGlesBufferElementArray = 0,
    kGlesBufferArray = 1,
    kGlesBufferCopyWrite = 2,
    kGlesBufferCopyRead = 3,
    kGlesBufferDispatchIndirect = 4,
    kGlesBufferDrawIndirect = 5,
    kGlesBufferUniformFirst = 6,
    kGlesBufferTransformFeedbackFirst = 70,
    kGlesBufferShaderStorageFirst = 74,
    kGlesBufferAtomicCounterFirst = 98,
    kGlesBufferSlotCount = 106
};
constexpr int kGlesMaxUniformBufferPoints = 64;
constexpr int kGlesMaxTransformFeedbackPoints = 4;
constexpr int kGlesMaxShaderStoragePoints = 24;
constexpr int kGlesMaxAtomicCounterPoints = 8;

constexpr int kGlesMaxVertexAttributes = 15;
constexpr int kGlesMaxTextureUnits = 32;

// Object kinds that can carry a debug label.
enum GlesObjectLabelKind : int
{
    kGlesLabelBuffer = 0,
    kGlesLabelShader,
    kGlesLabelProgram,
    kGlesLabelVertexArray,
    kGlesLabelQuery,
    kGlesLabelTransformFeedback,
    kGlesLabelSampler,
    kGlesLabelTexture,
    kGlesLabelRenderbuffer,
    kGlesLabelFramebuffer,
    kGlesLabelKindCount
};

// Which driver string GetDriverString reads.
enum GlesDriverString : int
{
    kGlesDriverVendor = 0,
    kGlesDriverRenderer = 1,
    kGlesDriverVersion = 2,
    kGlesDriverExtensions = 3,
};

struct GlesVertexAttribRecord
{
    GLuint buffer = 0;
    uint16_t format = 0;
    uint8_t dimension = 0;
    uint32_t stride = ~0u;
    uint64_t offset = 0;
    bool operator==(const GlesVertexAttribRecord&) const = default;
};

class GlesApi
{
public:
    GlesApi();
    ~GlesApi();
    GlesApi(const GlesApi&) = delete;
    GlesApi& operator=(const GlesApi&) = delete;

    // ---- Entry points (null when the context does not offer the function) ----
#define ORVAN_GLES_ENTRY(name, type) type name = nullptr;
#define ORVAN_GLES_ENTRY_CONDITIONAL(name, type) type name = nullptr;
#include "Runtime/GfxDevice/opengles/GlesEntryPointList.def"
#undef ORVAN_GLES_ENTRY
#undef ORVAN_GLES_ENTRY_CONDITIONAL

    // Start-up, with the master context current: extensions, entry points, capabilities and
    // translation tables. `level` is lowered to what the context grants. Returns false, with an
    // error, when the context answers no GL version (no usable context is current).
    bool Init(GraphicsCaps& caps, GlesContextLevel& level, GlesPlatformContext platformContext);

    void LoadQueryEntryPoints();
    void QueryExtensions(GlesExtensionList& list, GlesContextLevel level) const;
    void LoadEntryPoints(GlesContextLevel level);
    // Asks the driver again; exact, whole-name match.
    bool QueryExtension(const char* name, GlesContextLevel level) const;
    const char* GetDriverString(GlesDriverString which) const;

    void InsertDebugMarker(const char* text) const;
    void SetObjectLabel(GlesObjectLabelKind kind, GLuint name, const char* label) const;
    void GetObjectLabel(GlesObjectLabelKind kind, GLuint name, GLsizei bufferSize, GLsizei* outLength, char* outLabel) const;

    // Drains GL's error queue into the log; true only when there was no error at all.
    bool CheckErrors(const char* message, const char* file, int line) const;

    // ---- State cache ----
    void Enable(int capabilityIndex);
    void Disable(int capabilityIndex);
    bool IsEnabled(int capabilityIndex) const
    {
        return capabilityIndex >= 0 && capabilityIndex < kGlesCapabilityCount && ((m_EnabledCapabilities >> capabilityIndex) & 1u) != 0;
    }
    void SetCullMode(uint32_t mode);
    void SetWireframe(bool on);
    void SetClipDistances(uint32_t mask);
    void ApplyStencilState(const GlesTranslatedStencilState* state, uint32_t reference);
    void SetPatchVertices(int count);
    void UseProgram(GLuint program, bool hasTessellation);
    void BindVertexArray(GLuint name, GlesPlatformContext context);
    bool IsVertexArray(GLuint name, GlesPlatformContext context) const;
    GlesContextObject GenVertexArray();
    void SetVertexAttrib(int index, GLuint buffer, int format, int dimension, uint32_t stride, uint64_t offset);
    void DisableVertexAttrib(int index);
    void EnableVertexAttribArray(int index);

    // Binds the buffer to exactly the slot's target through the shadow.
    void BindBufferSlot(int slot, GLuint buffer);
    // glBindBufferBase through the indexed shadows.
    void BindBufferBase(int firstSlot, GLenum target, int point, GLuint buffer);

    // ---- Buffer wrappers: writes go through one target chosen by the capabilities ----
    // Binds through the write target the capabilities pick for `targetIndex`; returns the GL target.
    GLenum BindBuffer(GLuint name, int targetIndex);
    void UnbindBuffer(int targetIndex);
    // Also marks the device's built-in uniforms dirty when it binds.
    void BindElementArrayBuffer(GLuint name);
    void BindUniformBufferBase(int point, GLuint name);
    void BindTransformFeedbackBufferBase(int point, GLuint name);
    void BindShaderStorageBufferBase(int point, GLuint name);
    void BindAtomicCounterBufferBase(int point, GLuint name);
    GLuint CreateBuffer(int targetIndex, GLsizeiptr size, const void* data, GLenum glUsage);
    void BufferData(GLuint name, int targetIndex, GLsizeiptr size, const void* data, GLenum glUsage);
    void BufferSubData(GLuint name, int targetIndex, GLintptr offset, GLsizeiptr size, const void* data);
    void* MapBufferRange(GLuint name, int targetIndex, GLintptr offset, GLsizeiptr length, GLbitfield access);
    void UnmapBuffer(GLuint name, int targetIndex);
    void FlushMappedBufferRange(GLuint name, int targetIndex, GLintptr offset, GLsizeiptr length);
    void CopyBufferData(GLuint source, GLuint destination, GLintptr sourceOffset, GLintptr destinationOffset, GLsizeiptr size);
    void ClearBufferRange(GLuint name, int targetIndex, GLintptr offset, GLsizeiptr length);
    // Unbinds the name everywhere the shadow has it, deletes it and sets it to -1; 0 and -1 are ignored.
    void DeleteBuffer(GLuint& name);
    // ---- Textures (every operation that binds to find a texture restores the active unit's binding) ----
    GLuint GenTexture();
    GLuint CreateTexture(GLenum target, int format, int mipCount, int samples, int width, int height, int depth);
    // Returns the number of mip levels that were allocated (never smaller than one block).
    int AllocateStorage(GLuint name, GLenum target, int format, int mipCount, int samples, int width, int height, int depth);
    void UnbindTextureFromUnits(GLuint name);
    // Names 0 and -1 are ignored; the caller's name becomes -1.
    void DeleteTexture(GLuint& name);
    // `slice` is the face for cube textures and the layer for arrays.
    void UploadLevel(GLuint name, GLenum target, int slice, int format, int level, int width, int height, int depth, GLsizei imageSize, const void* data);
    void UploadSubImage(GLuint name, GLenum target, int format, int level, int x, int y, int z, int width, int height, int depth, GLsizei imageSize, const void* data);
    void GenerateMipmaps(GLuint name, GLenum target);
    // On the texture bound to `target` of the active unit.
    void ApplySamplerState(GLenum target, const GlesSamplerSettings& sampler, bool sRGBDecode);
    void SetSwizzle(GLenum target, int r, int g, int b, int a);
    GLuint CreateSampler(GLenum target, int filter, int wrapU, int wrapV, int wrapW, int anisotropy);
    // Samplers 0 and -1 are ignored; the caller's sampler becomes -1.
    void DeleteSampler(GLuint& sampler);
    // Copies `sliceCount` slices of `mipCount` mips between textures; nothing without copy support.
    void CopyImage(GLuint source, GLenum sourceTarget, int sourceSlice, int sourceMip, int sourceX, int sourceY, int sourceZ, GLuint destination,
                   GLenum destinationTarget, int destinationSlice, int destinationMip, int destinationX, int destinationY, int destinationZ,
                   int sliceCount, int mipCount, int width, int height, int depth);
    void AttachBufferToTexture(GLuint name, int format, GLuint buffer);
    // Sparse storage for the texture bound to `target`; false (with an error) when the size is not
    // made of whole tiles. Levels below the sparse ones are committed at once.
    bool CreateSparseTexture(GLenum target, int mipCount, int format, int width, int height, int* outTileWidth, int* outTileHeight,
                             int* outSparseLevels);
    void CommitSparseTile(GLenum target, int level, int x, int y, int z, int width, int height, int depth, bool commit);
    void BindTextureOnActiveUnit(GLuint name, GLenum target);
    void SetActiveTextureUnit(int unit);
    void BindTextureOnUnit(int unit, GLenum target, GLuint texture);
    void BindSampler(int unit, GLuint sampler);
    // index 0 draw, 1 read; an object of another context is bound as name -1.
    void BindFramebuffer(int index, GLuint name, GlesPlatformContext context);
    // A new framebuffer owned by the current context.
    GlesContextObject GenFramebuffer();
    // Rebinds the fallback where the handle is bound, deletes the handle's name (never another
    // context's object) and leaves the handle as "no framebuffer".
    void DeleteFramebuffer(GlesContextObject& handle, GLuint fallbackName, GlesPlatformContext fallbackContext);
    // A renderbuffer with storage for the graphics format; multisampled when samples > 1 and supported.
    GLuint CreateRenderbuffer(int samples, int graphicsFormat, GLsizei width, GLsizei height);
    // Names 0 and -1 are ignored; the caller's name becomes -1.
    void DeleteRenderbuffer(GLuint& name);

    // Copies a rectangle between framebuffers; a scaled multisampled source goes through
    // `intermediate` when the driver cannot resolve and scale in one step.
    void Blit(const GlesContextObject& source, int readBufferKind, const GlesContextObject& destination, const GlesContextObject& intermediate,
              const int sourceOrigin[2], const int sourceSize[2], const int destinationOrigin[2], const int destinationSize[2], int maskKind);
    void Resolve(const GlesContextObject& source, int readBufferKind, const GlesContextObject& destination, int width, int height, int maskKind);
    void SetDrawBuffers(GLsizei count, const GLenum* buffers);
    // Red, green, blue, alpha, depth and stencil bits, samples, sample buffers, coverage samples and
    // coverage buffers of the bound framebuffer; fields not queried stay 0.
    void QueryFramebufferBits(GLint bits[10]) const;

    // ---- GLSL ----
    GLuint CompileShader(int stage, const char* source);
    // False, after reporting the log and deleting the shader (its name becomes -1), when it did not compile.
    bool CheckShader(GLuint& shader);
    void DeleteShader(GLuint& shader);
    GLuint CreateProgram();
    GLuint CreateProgram(GLuint vertex, GLuint hull, GLuint domain, GLuint geometry, GLuint fragment);
    GLuint CreateComputeProgram(GLuint compute);
    void LinkProgram(GLuint program);
    // False, after reporting the log and deleting the program (its name becomes -1), when it did not link.
    bool CheckProgram(GLuint& program);
    void DeleteProgram(GLuint& program);
    void DetachShaders(GLuint program, GLuint vertex, GLuint hull, GLuint domain, GLuint geometry, GLuint fragment);

    void DrawArrays(int primitive, GLint first, GLsizei count, GLsizei instances);
    void DrawElements(int primitive, uint64_t indexOffset, GLsizei indexCount, GLint baseVertex, GLsizei instances, int indexFormat);
    void DrawArraysIndirect(int primitive, GLuint buffer, uint64_t offset);
    void DrawElementsIndirect(int primitive, GLuint buffer, uint64_t offset, int indexFormat);
    void DispatchCompute(GLuint x, GLuint y, GLuint z);
    void DispatchComputeIndirect(GLuint buffer, uint64_t offset);
    void DrawTransformFeedback(int primitive, GLsizei vertexCount);
    void Clear(GLbitfield flags, const float colour[4], bool alphaOnly, int stencil, float depth);
    void Submit(int kind);
    GLint GetInteger(GLenum name) const;

    GlesPlatformContext GetCurrentContext() const { return m_CurrentContext; }
    bool SetCurrentContext(GlesPlatformContext context);

    // Puts the current context into the back end's default state and makes the shadow exact.
    void InitDefaultState(const GlesContextObject& defaultFramebuffer, const GlesContextObject& defaultVertexArray);
    void InvalidateCache() { m_CacheValid = false; }
    bool IsCacheValid() const { return m_CacheValid; }

    // Rebuilds the translation tables for the capabilities and level.
    void BuildTranslation(const GraphicsCaps& caps, GlesContextLevel level);
    GlesTranslation& GetTranslation() const { return *m_Translation; }

    // The capability record the wrappers consult: the one Init filled, else the process-wide one.
    const GraphicsCaps& Caps() const;
    void SetCaps(const GraphicsCaps* caps) { m_Caps = caps; }

    // Read access to the shadow, for the layers above and for tests.
    GLuint GetCurrentProgram() const { return m_CurrentProgram; }
    uint32_t GetCullMode() const { return m_CullMode; }
    uint32_t GetEnabledAttributes() const { return m_EnabledAttributes; }
    uint32_t GetClipDistances() const { return m_ClipDistances; }
    GLuint GetBoundBuffer(int slot) const { return m_BoundBuffers[slot]; }
    const GlesContextObject& GetFramebufferBinding(int index) const { return m_FramebufferBindings[index]; }
    const GlesContextObject& GetVertexArrayBinding() const { return m_VertexArray; }
    const GlesVertexAttribRecord& GetVertexAttribRecord(int index) const { return m_VertexAttributes[index]; }
    GLuint GetBoundTexture(int unit) const { return m_BoundTextures[unit]; }
    GLenum GetBoundTarget(int unit) const { return m_BoundTargets[unit]; }
    GLuint GetBoundSampler(int unit) const { return m_BoundSamplers[unit]; }
    uint32_t GetActiveTextureUnit() const { return m_ActiveTextureUnit; }
    pthread_t GetOwnerThread() const { return m_OwnerThread; }

private:
    GLenum PrimitiveMode(int primitive) const;
    // Calls an entry point the context may lack; a missing one does nothing.
    template <typename Entry, typename... Args>
    static void Call(Entry entry, Args... args)
    {
        if (entry != nullptr)
            entry(args...);
    }

    std::unique_ptr<GlesTranslation> m_Translation;
    const GraphicsCaps* m_Caps = nullptr;
    GlesApi* m_DebugMarkerWriter = this;
    GLuint m_CurrentProgram = 0;
    bool m_ProgramHasTessellation = false;
    GlesContextObject m_FramebufferBindings[2];
    GlesContextObject m_ProbeFramebuffer{~0u, kGlesNoContext};
    GLuint m_BoundBuffers[kGlesBufferSlotCount] = {};
    GlesContextObject m_VertexArray{0, kGlesNoContext};
    GlesVertexAttribRecord m_VertexAttributes[kGlesMaxVertexAttributes];
    GlesContextObject m_DefaultVertexArray{0, kGlesNoContext};
    uint32_t m_EnabledAttributes = 0;
    uint32_t m_CullMode = 0;
    int m_PatchVertices = 0;
    const GlesTranslatedStencilState* m_StencilState = nullptr;
    uint32_t m_StencilReference = 0;
    uint32_t m_EnabledCapabilities = 0;
    bool m_Wireframe = false;
    uint32_t m_ClipDistances = 0;
    uint32_t m_ActiveTextureUnit = 0;
    GLuint m_BoundTextures[kGlesMaxTextureUnits] = {};
    GLenum m_BoundTargets[kGlesMaxTextureUnits] = {};
    GLuint m_BoundSamplers[kGlesMaxTextureUnits] = {};
    GlesPlatformContext m_CurrentContext = kGlesNoContext;
    pthread_t m_OwnerThread;
    bool m_CacheValid = false;
};

GlesApi* GetCurrentGlesApi();
void SetCurrentGlesApi(GlesApi* api);
