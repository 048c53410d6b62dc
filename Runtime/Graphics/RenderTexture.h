#pragma once
// A texture the GPU draws into. It owns up to three device render surfaces: the colour surface, a
// single-sample surface a multisampled colour surface resolves into, and the depth surface. The
// descriptor can change only while none exists; binding creates them on demand.
#include <cstdint>

#include "Runtime/GfxDevice/GraphicsFormat.h"
#include "Runtime/GfxDevice/RenderSurfaceBase.h"
#include "Runtime/Graphics/Texture.h"

class GfxDevice;

struct GraphicsCaps;
class ShaderPropertySheet;
struct FastPropertyName;

enum RenderTextureFlags : uint32_t
{
    kRTFlagMipMap = 1u << 0,
    kRTFlagAutoGenerateMips = 1u << 1,
    kRTFlagSRGB = 1u << 2,
    kRTFlagNoAniso = 1u << 3,
    kRTFlagRandomWrite = 1u << 4,
    kRTFlagCreatedFromScript = 1u << 5,
    kRTFlagDepthSurfaceFlag = 1u << 6,
    kRTFlagFlipProjection = 1u << 7,
    kRTFlagNoResolvedColor = 1u << 8,
    kRTFlagMSDepthKeepsID = 1u << 9,
    kRTFlagDynamicScale = 1u << 10,
    kRTFlagBindMS = 1u << 11,
    kRTFlagDepthTextureID = 1u << 12,
};

// The same layout as the descriptor scripts pass by reference.
struct RenderTextureDesc
{
    int32_t width = 256;
    int32_t height = 256;
    int32_t antiAliasing = 1;
    int32_t volumeDepth = 1;
    int32_t colorFormat = 0;
    int32_t depthFormat = 2;
    int32_t dimension = 2;
    int32_t shadowSamplingMode = 2;
    int32_t vrUsage = 0;
    uint32_t flags = kRTFlagAutoGenerateMips | kRTFlagFlipProjection;
    uint32_t memoryless = 0;
};
static_assert(sizeof(RenderTextureDesc) == 44);

enum RenderTextureMemoryless : uint32_t
{
    kRTMemorylessColor = 1u << 0,
    kRTMemorylessDepth = 1u << 1,
    kRTMemorylessMSAA = 1u << 2,
};

// Posts one error (with the owner's instance ID) and answers false for the first check the
// descriptor fails; may adjust it in place (a too large power-of-two size halved, a depth texture
// given a depth buffer, memoryless colour dropped for random writes).
bool ValidateRenderTextureDesc(RenderTextureDesc& desc, const GraphicsCaps& caps, int32_t instanceID);
// Sizes, depth and samples into range; depth textures lose their mips, cubes become square.
void SanitizeRenderTextureDesc(RenderTextureDesc& desc);
// The depth graphics format of depth format 0 (none), 1 (16 bits) or 2 (24 bits with stencil).
GraphicsFormat DepthFormatToGraphicsFormat(int32_t depthFormat);
// Bytes per pixel of a render texture format; 0 outside 0-28.
int32_t GetRenderTextureFormatBytesPerPixel(int32_t format);

class RenderTexture : public Texture
{
    ORVAN_DECLARE_OBJECT_CLASS(RenderTexture)
public:
    RenderTexture(MemLabelId label, ObjectCreationMode mode);
    ~RenderTexture() override;

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferTypeTree(TypeTreeBuilderTransfer& transfer) override;
    void TransferConvertingRead(ConvertingReadTransfer& transfer) override;

    void ApplySamplerSettings() override;
    int32_t GetShadowSamplingMode() const override { return m_Desc.shadowSamplingMode; }
    bool HasDepthFormat() const override { return m_Desc.colorFormat == kRTFormatDepth || m_Desc.colorFormat == kRTFormatShadowMap; }
    bool IsMemoryless() const override;
    bool GetBindTextureMS() const override { return (m_Desc.flags & kRTFlagBindMS) != 0; }
    bool IsRandomWriteEnabled() const override { return (m_Desc.flags & kRTFlagRandomWrite) != 0; }
    int32_t GetDataWidth() const override { return m_Desc.width; }
    int32_t GetDataHeight() const override { return m_Desc.height; }
    int32_t GetDataDepth() const override;
    TextureDimension GetDimension() const override { return static_cast<TextureDimension>(m_Desc.dimension); }
    int32_t GetVRUsage() const override { return m_Desc.vrUsage; }
    void ReleaseFromDevice(bool) override {}
    void ReloadToDevice() override {}
    // Its texels live on the device only.
    bool CopyToImage(const ImageReference&, int, bool, int32_t) const override { return false; }
    bool IsDepthMultisampleBindable() const { return m_DepthMultisampleBindable; }
    // The temporary pool's record of this texture; null for textures not from the pool.
    void* GetTemporaryEntry() const { return m_TempEntry; }
    void SetTemporaryEntry(void* entry) { m_TempEntry = entry; }
    void SetCreatedFromScript(bool script)
    {
        m_Desc.flags = script ? (m_Desc.flags | kRTFlagCreatedFromScript) : (m_Desc.flags & ~kRTFlagCreatedFromScript);
    }

    // True on success or when the surfaces already exist. The templates, when given and not
    // marked failed, are copied instead of asking the device for new surfaces.
    bool Create(bool skipValidation = false, const RenderSurfaceBase* colorTemplate = nullptr, const RenderSurfaceBase* depthTemplate = nullptr);
    // Destroys the surfaces, first switching to the back buffer when they are bound.
    void ReleaseSurfaces();
    void DestroySurfaces();
    bool IsCreated() const { return m_ColorSurface != nullptr || m_DepthSurface != nullptr; }

    // Each refuses with an error on a created texture.
    void SetWidth(int32_t width);
    void SetHeight(int32_t height);
    void SetAntiAliasing(int32_t samples);
    void SetVolumeDepth(int32_t depth);
    void SetColorFormat(int32_t format);
    void SetDepthFormat(int32_t format);
    void SetDimension(int32_t dimension);
    void SetMipMap(bool mips);
    void SetAutoGenerateMips(bool generate);
    void SetSRGBReadWrite(bool srgb);
    void SetUseDynamicScale(bool scale);
    void SetBindTextureMS(bool bind);
    // Allowed after creation; only for shadow maps.
    void SetShadowSamplingMode(int32_t mode);
    void SetRenderTextureDesc(const RenderTextureDesc& desc);
    void SetRenderTextureDescFromScript(const RenderTextureDesc& desc);
    const RenderTextureDesc& GetDesc() const { return m_Desc; }
    int32_t GetActualFormat() const { return m_ActualFormat; }

    bool IsSRGB() const;
    // Asked for dynamic scaling on a device that scales surfaces.
    bool IsDynamicallyScaled() const;
    // The size of the device textures: when dynamically scaled, the size times the resolution scale, rounded up.
    int32_t GetScaledWidth() const;
    int32_t GetScaledHeight() const;
    uint64_t ComputeMemorySize() const;
    uint64_t ReportHeldMemory() const { return ComputeMemorySize() * uint64_t(std::max(m_Desc.antiAliasing, 1)); }
    TextureID GetDepthTextureID() const { return m_DepthTextureID; }
    bool HasDepthTexture() const { return m_HasDepthTexture; }
    RenderSurfaceBase* GetColorSurface() const { return m_ColorSurface; }
    RenderSurfaceBase* GetResolvedSurface() const { return m_ResolvedSurface; }
    RenderSurfaceBase* GetDepthSurface() const { return m_DepthSurface; }

    void ResolveAntiAliasedSurface();
    // Copies that rectangle of the active target into the texture (created when needed), clipped
    // to the texture; nothing for memoryless textures.
    void GrabPixels(int32_t x, int32_t y, int32_t width, int32_t height);
    void DiscardContents(bool color, bool depth);
    void GenerateMips();
    // Sets this texture on the sheet's texture property with scale (1, 1) and offset (0, 0).
    void SetPropertyTexture(FastPropertyName name, ShaderPropertySheet& sheet) const;
    // Unless the device samples in the OpenGL convention, the sign of the vertical texel size.
    void SetTexelSizeFlip(bool positive);

    // Binds the texture (null: the back buffer) as the only colour target with its depth surface,
    // sets the viewport unless flags bit 0, and the projection flip.
    static void SetActive(RenderTexture* texture, int32_t mip = 0, int32_t face = -1, int32_t slice = 0, uint32_t flags = 0);
    // Several colour surfaces (1 to 8) and a depth surface at once, null ones being the back buffer's;
    // `texture` is the one whose mips, viewport and projection flip the binding follows (null: the back
    // buffer's). Nothing for a count outside 1-8.
    static void SetActiveRenderTargets(int32_t count, RenderSurfaceBase* const* colors, RenderSurfaceBase* depth, RenderTexture* texture,
        int32_t mip = 0, int32_t face = -1, int32_t slice = 0, uint32_t flags = 0);

private:
    static void BindRenderTargets(GfxDevice& device, int32_t count, RenderSurfaceBase* const* colors, RenderSurfaceBase* depth,
        RenderTexture* texture, int32_t mip, int32_t face, int32_t slice, uint32_t flags);
    void ResolveActualFormat();
    void UpdateTexelSizeAndMipCount(bool useMips);
    bool RefuseWhenCreated(const char* message) const;
    template<class TTransfer>
    void TransferFields(TTransfer& transfer);
    void StoreTransferredFlags(const uint8_t (&flags)[5]);

    RenderTextureDesc m_Desc;
    int32_t m_ActualFormat = 0;
    TextureID m_DepthTextureID = 0;
    RenderSurfaceBase* m_ColorSurface = nullptr;
    RenderSurfaceBase* m_ResolvedSurface = nullptr;
    RenderSurfaceBase* m_DepthSurface = nullptr;
    uint64_t m_RegisteredMemory = 0;
    void* m_TempEntry = nullptr;
    bool m_Linked = false;
    bool m_DepthMultisampleBindable = false;
    bool m_HasDepthTexture = false;
};

// A negative x or y shortens the width or height and becomes 0; the size is limited to the
// texture's.
void ClipGrabRectangle(int32_t textureWidth, int32_t textureHeight, int32_t& x, int32_t& y, int32_t& width, int32_t& height);
// The render texture that owns a device surface, or null.
RenderTexture* FindRenderTextureOfSurface(const RenderSurfaceBase* surface);
// The owner of the device's active colour surface of that index, else of its active depth surface.
RenderTexture* GetActiveRenderTexture(int32_t index = 0);
// Makes the back buffer active and releases every render texture (the device lost its surfaces).
void ReleaseAllRenderTextures();
// Bytes added to the render-texture memory statistic by created render textures.
uint64_t GetRenderTextureMemoryStatistic();
// Called with every render texture about to be destroyed, so cameras drawing into it let go.
// The back buffer's viewport while a camera renders (its pixel rectangle, whole pixels); false
// when no camera is rendering. Cameras install it; without it the back buffer's viewport is the
// screen.
using BackBufferViewportQuery = bool (*)(RectInt& viewport);
void SetBackBufferViewportQuery(BackBufferViewportQuery query);
using RenderTextureDestroyedCallback = void (*)(RenderTexture& texture);
void SetRenderTextureDestroyedCallback(RenderTextureDestroyedCallback callback);
// Called with each of a render texture's colour and depth surfaces about to be disposed of, so
// cameras with it as an explicit target buffer let go.
using RenderSurfacesReleasedCallback = void (*)(RenderSurfaceBase* surface, RenderTexture& texture);
void SetRenderSurfacesReleasedCallback(RenderSurfacesReleasedCallback callback);
