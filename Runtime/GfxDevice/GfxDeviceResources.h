#pragma once
// Small records the device interface passes around, and the opaque types whose layout belongs to
// the code that makes them (back ends, the shader and texture code).
#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

struct RectInt
{
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;

    bool operator==(const RectInt& other) const
    {
        return x == other.x && y == other.y && width == other.width && height == other.height;
    }
};

// One texture bound to a program stage (16 bytes).
struct GfxTextureBinding
{
    int32_t bindIndex = 0;
    int32_t samplerIndex = 0;
    int32_t multisampled = 0;
    TextureID textureID = 0;
};
static_assert(sizeof(GfxTextureBinding) == 16);

// One piece of a ranged buffer write (16 bytes): copied to the mapped pointer plus its offset.
struct GfxBufferRange
{
    uint32_t offset = 0;
    uint32_t size = 0;
    const void* data = nullptr;
};
static_assert(sizeof(GfxBufferRange) == 16);

// A GPU buffer. Back ends derive their own buffers from it; the device keeps the live ones in an
// intrusive list (AddBufferToDeviceList / RemoveBufferFromDeviceList).
class GfxBuffer
{
public:
    explicit GfxBuffer(const GfxBufferDesc& desc) : m_Desc(desc) {}
    virtual ~GfxBuffer() = default;
    GfxBuffer(const GfxBuffer&) = delete;
    GfxBuffer& operator=(const GfxBuffer&) = delete;

    const GfxBufferDesc& GetDesc() const { return m_Desc; }
    bool IsInDeviceList() const { return m_ListNext != nullptr; }

protected:
    // For buffers whose memory a back end moves between pieces of other memory.
    void SetSize(uint64_t size) { m_Desc.size = size; }

private:
    friend class GfxDevice;
    GfxBufferDesc m_Desc;
    GfxBuffer* m_ListPrev = nullptr;
    GfxBuffer* m_ListNext = nullptr;
};

// The device's readback record; back ends derive their own.
class GfxAsyncReadbackData
{
public:
    static constexpr int32_t kStatusFailed = 0x7FFFFFFF;
    static constexpr int32_t kStatusInFlight = 1;

    virtual ~GfxAsyncReadbackData() = default;
    int32_t status = kStatusFailed;
};

// Opaque to the device layer: made and read by back ends and the shader, texture and mesh code.
class VertexDeclaration;
class GpuProgram;
class ProgramParameterSet;
class ShaderPropertySheet;
class ComputeProgram;
class GPUSkinPoseBuffer;
struct GfxSamplerDesc;
struct TextureUploadDesc;
struct TextureRegionUploadDesc;
struct TextureSliceCopyDesc;
struct TextureRectCopyDesc;
struct SparseTextureDesc;
struct SparseTileDesc;
struct ImageReference;
struct RenderTargetSetup;
struct RenderPassSetup;
struct GfxDeviceStateRecord;
struct ShaderSet;
struct PropertySheetSet;
struct DrawRangeRecord;
struct DrawInstancedRecord;
struct GeometryReservation;
struct BufferWriteJob;
struct GeometryJobItem;
struct GeometryBufferRef;
struct DynamicBufferScratch;
struct DynamicBatchMesh;
struct SharedMeshData;
struct SharedTextureData;
struct GfxDeviceAsyncCommandArg;
struct GfxDeviceAsyncCommandArgScratch;
struct BoneMatrixRecord;
struct GpuSkinningDesc;
struct ComputeKernelDesc;
struct ComputeResourceBindings;
struct ComputeParameterDesc;
struct ComputeConstantBufferDesc;
struct ReadbackDesc;
struct AsyncUploadRequest;
struct PluginBlitParams;
struct PluginTextureUpdateParams;
struct JobGroupHandle;
