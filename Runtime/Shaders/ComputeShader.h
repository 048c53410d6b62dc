#pragma once
// ComputeShader: an asset holding compiled compute kernels for several graphics back ends. Loading
// picks the variant of the running device, makes one program per kernel, lays the constant buffers
// out in one block and builds each kernel's binding tables; callers find kernels, set values,
// textures and buffers, and dispatch. Values and bindings nobody set come from the global shader
// properties at every dispatch.
#include <cstdint>
#include <map>
#include <vector>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/GfxDevice/GfxComputeDescs.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Shaders/ComputeShaderRecords.h"

class ComputeProgram;
class GfxDevice;
struct ShaderPassContext;

// Both the script call and a command buffer's recorded bind refuse a texture's level it lacks, in the same words.
#define COMPUTE_MIP_OUT_OF_RANGE_FORMAT "Attempting to bind MIP %d of Texture ID %d as an UAV, but the texture only has %d MIP levels!"

// The fixed tables of one kernel: a dispatch fills and hands them over without allocating.
struct ComputeKernelBindings
{
    static constexpr int kMaxConstantBuffers = 16;
    static constexpr int kMaxTextures = 64;
    static constexpr int kMaxSamplers = 32;
    static constexpr int kMaxInBuffers = 32;
    static constexpr int kMaxOutBuffers = 8;
    // Set in an output's bind point while a texture is bound there instead of a buffer.
    static constexpr uint32_t kOutputTextureBit = 0x80000000u;

    ComputeProgram* program = nullptr;
    int32_t constantBufferBindPoints[kMaxConstantBuffers];

    int textureCount = 0;
    int32_t textureBindPoints[kMaxTextures];
    int32_t textureSamplerBindPoints[kMaxTextures];
    TextureID textureIDs[kMaxTextures];
    int32_t textureDimensions[kMaxTextures];

    int samplerCount = 0;
    uint32_t samplerStates[kMaxSamplers];
    int32_t samplerBindPoints[kMaxSamplers];

    int inBufferCount = 0;
    int32_t inBindPoints[kMaxInBuffers];
    int64_t inResolved[kMaxInBuffers];
    ComputeBufferID inBuffers[kMaxInBuffers];

    int outBufferCount = 0;
    int32_t outBindPoints[kMaxOutBuffers];
    int64_t outResolved[kMaxOutBuffers];
    ComputeBufferID outBuffers[kMaxOutBuffers];
    TextureID outTextureIDs[kMaxOutBuffers];
    int32_t outTextureDimensions[kMaxOutBuffers];
    uint8_t outTextureMips[kMaxOutBuffers];

    // Values the device sets on the program itself (back ends without constant buffers).
    std::vector<ComputeParameterDesc> resolvedParameters;

    ComputeKernelBindings();
};

class ComputeShader : public NamedObject
{
    ORVAN_DECLARE_OBJECT_CLASS(ComputeShader)
public:
    ComputeShader(MemLabelId label, ObjectCreationMode mode);
    ~ComputeShader() override;

    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemap(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeBuilderTransfer& transfer) override;
    void TransferConvertingRead(ConvertingReadTransfer& transfer) override;

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;

    // The variant for a device type and shader level; an empty one is added when none fits.
    ComputeShaderVariant& GetVariant(int32_t renderer, int32_t level, bool runningDevice);
    dynamic_array<ComputeShaderVariant>& GetVariants() { return m_Variants; }

    int FindKernel(FastPropertyName name) const;
    int GetKernelCount() const { return m_KernelCount; }
    const ComputeKernelBindings* GetKernelBindings(int kernel) const { return kernel >= 0 && kernel < m_KernelCount ? &m_Kernels[kernel] : nullptr; }

    bool SetValue(FastPropertyName name, size_t byteCount, const void* data, bool fromGlobals);
    bool SetTexture(int kernel, FastPropertyName name, TextureID texture, int32_t dimension, int32_t mipLevel, bool fromGlobals, bool lacksRandomWrite);
    bool SetBuffer(int kernel, FastPropertyName name, ComputeBufferID buffer, bool fromGlobals);
    bool PrepareDispatch(int kernel, ShaderPassContext* context);
    bool Dispatch(int kernel, int groupsX, int groupsY, int groupsZ, ShaderPassContext* context);
    bool DispatchIndirect(int kernel, ComputeBufferID arguments, uint32_t byteOffset, ShaderPassContext* context);

    // The constant-buffer block and which buffers changed since their last upload.
    uint32_t GetDirtyMask() const { return m_DirtyMask; }
    const uint8_t* GetConstantBlock() const { return m_ConstantBlock.data(); }

private:
    enum GlobalKind : int32_t
    {
        kGlobalScalar = 0,
        kGlobalVector = 1,
        kGlobalMatrix = 2,
        kGlobalTexture = 3,
        kGlobalBuffer = 4,
    };
    struct GlobalFedParameter
    {
        int32_t kind = 0;
        int32_t count = 1;
    };

    void ReleaseRuntimeState();
    void LoadKernels(GfxDevice& device);
    void ResolveKernel(GfxDevice& device, int index, ComputeShaderVariant& variant);
    void FillFromGlobals(int kernel, ShaderPassContext& context);
    // A name the device supplies: its current vectors or matrices (up to the built-in array
    // length), or one of its texture slots.
    void FeedBuiltinValue(FastPropertyName name, int32_t count);
    bool ValidateKernel(int kernel) const;
    void ClearDirtyBits(int kernel);
    template<class TTransfer>
    void TransferFields(TTransfer& transfer);

    dynamic_array<ComputeShaderVariant> m_Variants;
    ComputeShaderVariant* m_Active = nullptr;

    int m_KernelCount = 0;
    std::vector<ComputeKernelBindings> m_Kernels;

    dynamic_array<uint8_t> m_ConstantBlock;
    uint32_t m_DirtyMask = 0;
    int m_ConstantBufferCount = 0;
    uint32_t m_ConstantOffsets[ComputeKernelBindings::kMaxConstantBuffers] = {};
    uint32_t m_ConstantSizes[ComputeKernelBindings::kMaxConstantBuffers] = {};
    ComputeBufferID m_ConstantHandles[ComputeKernelBindings::kMaxConstantBuffers] = {};

    // Ordered by name, as the dispatch feeds them.
    std::map<FastPropertyName, GlobalFedParameter> m_GlobalFedParameters;
    std::vector<std::map<FastPropertyName, int32_t>> m_GlobalFedResources;
    // The temporary float-array expansion, kept between dispatches.
    std::vector<float> m_Expansion;
};
