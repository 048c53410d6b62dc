/*
 * Declares a device that answers the whole interface from its own members. Setters write the
 * viewport, scissor and flag members that the matching queries read back, and the Make functions
 * share state records through Intern. Buffers pass from allocation through fills or mapped writes
 * to release, all on CPU memory. Frame and culling state is kept in members inherited from the
 * base class.
 */
#pragma once
// A device without a GPU (renderer type 4): every operation is a safe no-op. State objects,
// surfaces and buffers are real records (buffers keep CPU memory, so writes land somewhere), and
// the capabilities are those of a minimal OpenGL ES 3 device. Batch runs and tests use it.
#include <map>
#include <memory>
#include <vector>

#include "Runtime/GfxDevice/GfxDevice.h"

// A forward declaration is enough, as FillCaps takes the structure by reference.
struct GraphicsCaps;

class NullGfxDevice : public GfxThreadableDevice
{
public:
    // Sets up a 1 x 1 back buffer pair, so the surface queries have something to return before any
    // target is set.
    NullGfxDevice();
    ~NullGfxDevice() override;

    void ClearTargets(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil) override;
    // The four Make functions return pointers owned by the device; callers must not delete them or
    // keep them beyond its lifetime.
    DeviceBlendState* MakeBlendStateObject(const GfxBlendState& state) override;
    DeviceDepthState* MakeDepthStateObject(const GfxDepthState& state) override;
    DeviceStencilState* MakeStencilStateObject(const GfxStencilState& state) override;
    DeviceRasterState* MakeRasterStateObject(const GfxRasterState& state) override;
    void ApplyBlendState(const DeviceBlendState* state) override;
    void ApplyRasterState(const DeviceRasterState* state) override;
    void ApplyDepthState(const DeviceDepthState* state) override;
    void ApplyStencilState(const DeviceStencilState* state, int stencilRef) override;
    void EnableSRGBOutput(bool enable) override;
    bool IsSRGBOutputEnabled() override;
    void SetInvertCulling(bool invert) override;
    void OverrideCullMode(int cullMode) override;
    void EnableWireframe(bool enable) override;
    bool IsWireframeEnabled() override;
    void SetMirroredTransform(bool mirrored) override;
    void SetViewportRect(const RectInt& rect) override;
    RectInt QueryViewportRect() override;
    void EnableScissorRect(const RectInt& rect) override;
    void DisableScissorTest() override;
    bool IsScissorTestOn() override;
    RectInt QueryScissorRect() override;
    void BindStageTextures(int stage, int count, const GfxTextureBinding* bindings) override;
    void ApplySamplerSettings(TextureID texture, const GfxSamplerDesc& sampler) override;
    void ApplyPropertySheet(const ShaderPropertySheet* sheet) override;
    // Answers false for every stage, since no program is ever bound here.
    bool IsProgramStageBound(int stage) override;
    void DisposeProgramParameters(ProgramParameterSet* params) override;
    void DisposeGpuProgram(GpuProgram* program) override;
    // The returned buffer joins the device's list and has to go back through ReleaseGpuBuffer,
    // which takes it off again.
    GfxBuffer* AllocateGpuBuffer(const GfxBufferDesc& desc) override;
    void FillNewGpuBuffer(GfxBuffer* buffer, const void* data, uint32_t flags) override;
    // Replaces the full contents, so the source must cover the buffer's whole size; the flags have
    // no effect.
    void ReplaceGpuBufferData(GfxBuffer* buffer, const void* data, uint32_t flags) override;
    // Returns null for a null buffer or a range that does not fit, so the result must be checked
    // before writing.
    void* BeginBufferWrite(GfxBuffer* buffer, uint64_t offset, uint64_t size) override;
    void FinishBufferWrite(GfxBuffer* buffer, uint64_t bytesWritten) override;
    void ReleaseGpuBuffer(GfxBuffer* buffer) override;
    void ResolveColorTarget(RenderSurfaceBase* source, RenderSurfaceBase* destination) override;
    void DiscardSurfaceContents(RenderSurfaceBase** surface) override;
    // Null for any index other than 0.
    RenderSurfaceBase* QueryActiveColorSurface(int index) override;
    RenderSurfaceBase* QueryActiveDepthSurface() override;
    int QueryActiveColorCount() override;
    size_t QuerySurfaceRecordSize(bool color) override;
    bool CreateColorSurfaceStorage(RenderSurfaceBase* surface, GraphicsFormat format) override;
    bool CreateDepthSurfaceStorage(RenderSurfaceBase* surface, GraphicsFormat format) override;
    void DestroySurfaceStorage(RenderSurfaceBase* surface) override;
    void LoadTexture2D(TextureID texture, const TextureUploadDesc& desc) override;
    void LoadTexture2DRegion(TextureID texture, const TextureRegionUploadDesc& desc) override;
    void LoadTextureCube(TextureID texture, const TextureUploadDesc& desc) override;
    void LoadTexture3D(TextureID texture, const TextureUploadDesc& desc) override;
    void ReleaseTexture(TextureID texture) override;
    bool IsReadyToBeginFrame() override;
    void StartFrame() override;
    void FinishFrame() override;
    void PresentBackBuffer() override;
    void DrainGpuWork() override;
    // The two readback functions return false and write nothing, so their destinations must not be
    // used as results.
    bool CaptureRectToRGBA(int left, int top, int right, int bottom, uint32_t* destination) override;
    bool ReadPixelsIntoImage(ImageReference& image, int x, int y, int width, int height, int destX, int destY) override;
    void CopyFramebufferToSurface(RenderSurfaceBase* destination, RenderSurfaceBase* destinationDepth, int x, int y, int width, int height) override;
    void PrepareDraw() override;
    void SetRenderTargets(const RenderTargetSetup& setup) override;

    // The capabilities of a minimal OpenGL ES 3 device, which this device reports.
    static void FillCaps(GraphicsCaps& caps);

private:
    // Defined in the source file, so it can be instantiated only there.
    template<typename Object, typename Description>
    Object* Intern(std::vector<std::unique_ptr<Object>>& objects, const Description& description);

    // One vector per state kind, each holding distinct descriptions only. Elements are separate
    // heap objects because callers keep raw pointers while the vectors grow.
    std::vector<std::unique_ptr<DeviceBlendState>> m_BlendStates;
    std::vector<std::unique_ptr<DeviceDepthState>> m_DepthStates;
    std::vector<std::unique_ptr<DeviceStencilState>> m_StencilStates;
    std::vector<std::unique_ptr<DeviceRasterState>> m_RasterStates;
    // The base class holds pointers to these two records, so they must stay members at fixed
    // addresses for the device's whole life.
    RenderSurfaceBase m_OwnBackBufferColor;
    RenderSurfaceBase m_OwnBackBufferDepth;
    RectInt m_Viewport;
    RectInt m_Scissor;
    // Kept apart from m_Scissor, so switching the test off does not lose the rectangle.
    bool m_ScissorOn = false;
    bool m_SRGBOutput = false;
    bool m_Wireframe = false;
};

// Factory for device creation: a null device for any renderer (it reports renderer type 4).
GfxDevice* CreateNullGfxDevice();
