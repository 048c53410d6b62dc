/*
 * Runs compute kernels from serialized variants. After a load, LoadKernels picks the variant for
 * the current device, builds each kernel's program and lays out one shared block of
 * constant-buffer bytes. SetValue, SetTexture and SetBuffer write into that block and into the
 * per-kernel bindings. A dispatch first fills from the global properties whatever no direct call
 * has set, then validates, hands constants and resources to the device and runs. m_Kernels and
 * m_GlobalFedResources follow the order of the active variant's kernels, so an index below
 * m_KernelCount fits all three.
 */
#include "Runtime/Shaders/ComputeShader.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Core/StringFormat.h"
#include "Runtime/GfxDevice/BuiltinParamNames.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Logging/LogMessageOnce.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"
#include "Runtime/Serialize/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Runtime/Shaders/MaterialTextureServices.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

ORVAN_IMPLEMENT_CLASS(ComputeShader, nullptr, nullptr, nullptr)

namespace
{
// The same capability bit that ComputeBuffer's constructor tests, so shaders and buffers go
// without compute together.
constexpr uint32_t kComputeShaderSupportCap = 1u << 14;
// The smallest group-count limit OpenGL ES 3.1 and Metal devices guarantee in each dimension.
constexpr int kMaxThreadGroupCount = 65535;

// For these renderers GetVariant also matches the level, and LoadKernels drops the stored constant
// buffers.
bool IsGlesType(int32_t renderer)
{
    return renderer == ApiKindGLES2 || renderer == ApiKindGLES3 || renderer == ApiKindDesktopGL;
}

// Levels 1-4 and 5-12 are the two families a lower level may stand in for.
bool SameLevelFamily(int32_t a, int32_t b)
{
    // Compares only whether each level lies in 1 to 4. Levels 3 and 4 match, 4 and 5 do not, and a
    // level outside both ranges counts with the upper family.
    return (a >= 1 && a <= 4) == (b >= 1 && b <= 4);
}

// The bytes a parameter covers in its constant buffer, where matrix columns and array elements
// each take a 16-byte slot. A 4x4 matrix takes 4 * 16 = 64 bytes, an array of 3 floats 3 * 16 =
// 48, and a lone three-component vector 3 * 4 = 12. An arraySize of 0 means no array.
int32_t ParameterByteSize(const ComputeShaderParam& param)
{
    if (param.rowCount > 1)
        return param.colCount * 16 * std::max(param.arraySize, 1);
    if (param.arraySize >= 1)
        return param.arraySize * 16;
    return param.colCount * 4;
}

// FillFromGlobals compares this number with kGlobalScalar, kGlobalVector and kGlobalMatrix, so the
// values here must stay in step with those constants. One row of four columns gives 1, four rows
// of four give 2.
int32_t GlobalKindOf(const ComputeShaderParam& param)
{
    if (param.colCount == 1)
        return 0;
    return param.rowCount == 1 ? 1 : 2;
}

// Returns the first match, or null. The pointer leads into the list and is good only until the
// list changes.
const ComputeShaderResource* FindByName(const dynamic_array<ComputeShaderResource>& list, int32_t name)
{
    for (const ComputeShaderResource& entry : list)
    {
        if (entry.name.index == name)
            return &entry;
    }
    return nullptr;
}

// A kernel resource the device reported, with what the stored entry of that name adds.
ComputeShaderResource FromDevice(const ComputeKernelResource& resource, const dynamic_array<ComputeShaderResource>& stored)
{
    ComputeShaderResource result;
    // Copying the stored entry keeps its generated name and expected texture dimension, which the
    // device's report does not carry.
    if (const ComputeShaderResource* known = FindByName(stored, resource.name))
        result = *known;
    else
    {
        result.name.index = resource.name;
        result.generatedName.index = resource.name;
        // -1 means that no dimension is expected, so ValidateKernel skips the comparison.
        result.texDimension = -1;
    }
    // The bind points and resolved values come from the device even for a known name, since they
    // belong to the program just built.
    result.bindPoint = resource.bindPoint;
    result.samplerBindPoint = resource.samplerBindPoint;
    result.resolved[0] = resource.resolved[0];
    result.resolved[1] = resource.resolved[1];
    return result;
}

// Replaces the contents of out. The generated name and texture dimension are left behind here;
// FromDevice finds them again by name.
void ToDevice(const dynamic_array<ComputeShaderResource>& list, std::vector<ComputeKernelResource>& out)
{
    out.clear();
    for (const ComputeShaderResource& entry : list)
        out.push_back({entry.name.index, entry.bindPoint, entry.samplerBindPoint, {entry.resolved[0], entry.resolved[1]}});
}

// Only reports the excess. ResolveKernel cuts the counts itself when it fills the fixed-size
// arrays.
void CapCount(int count, int maximum, const char* what, const char* shader, const char* kernel, int32_t instanceID)
{
    if (count > maximum)
        ErrorStringObject(FormatString("There are more %s (%d) than the maximum supported (%d) in ComputeShader '%s' kernel '%s'.", what, count, maximum,
                              shader, kernel)
                              .c_str(),
            instanceID);
}
}

ComputeKernelBindings::ComputeKernelBindings()
{
    // -1 marks a constant buffer the kernel does not use; ResolveKernel overwrites the entries it
    // finds and ClearDirtyBits tests for the rest.
    std::fill(std::begin(constantBufferBindPoints), std::end(constantBufferBindPoints), -1);
    // A texture or buffer ID of 0 means not set, which is what ValidateKernel looks for before a
    // dispatch.
    std::fill(std::begin(textureIDs), std::end(textureIDs), 0u);
    std::fill(std::begin(textureDimensions), std::end(textureDimensions), 2);
    std::fill(std::begin(inBuffers), std::end(inBuffers), 0u);
    std::fill(std::begin(outBuffers), std::end(outBuffers), 0u);
    std::fill(std::begin(outTextureIDs), std::end(outTextureIDs), 0u);
    std::fill(std::begin(outTextureDimensions), std::end(outTextureDimensions), 2);
    std::fill(std::begin(outTextureMips), std::end(outTextureMips), uint8_t(0));
}

ComputeShader::ComputeShader(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode)
    , m_Variants(label)
    , m_ConstantBlock(label)
{
}

ComputeShader::~ComputeShader()
{
    ReleaseRuntimeState();
}

// The one list of this class's own fields, shared by writing, reading, the type tree and the
// converting read so that their layouts agree. Each caller transfers the base class first, and
// that order is part of the stored layout.
template<class TTransfer>
void ComputeShader::TransferFields(TTransfer& transfer)
{
    transfer.Transfer(m_Variants, "variants");
}

void ComputeShader::TransferWrite(StreamWriteTransfer& transfer)
{
    NamedObject::TransferWrite(transfer);
    TransferFields(transfer);
}

void ComputeShader::TransferRead(StreamReadTransfer& transfer)
{
    NamedObject::TransferRead(transfer);
    TransferFields(transfer);
}

// Nothing here refers to other objects.
void ComputeShader::TransferRemap(ReferenceRemapTransfer& transfer)
{
    NamedObject::TransferRemap(transfer);
}

void ComputeShader::TransferTypeTree(TypeTreeBuilderTransfer& transfer)
{
    NamedObject::TransferTypeTree(transfer);
    TransferFields(transfer);
}

void ComputeShader::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    NamedObject::TransferConvertingRead(transfer);
    TransferFields(transfer);
}

// Finds the variant for a renderer, or appends an empty one, so the result is never null but may
// hold no kernels. For the GLES types an exact level wins; with runningDevice set, the highest
// lower level of the same family may stand in. With stored levels 5 and 7 and a device at 8, the
// result is 7; a device at 4 matches neither and gets an empty variant. The reference is good only
// until m_Variants grows.
ComputeShaderVariant& ComputeShader::GetVariant(int32_t renderer, int32_t level, bool runningDevice)
{
    if (IsGlesType(renderer))
    {
        ComputeShaderVariant* best = nullptr;
        for (ComputeShaderVariant& variant : m_Variants)
        {
            if (variant.targetRenderer != renderer)
                continue;
            if (variant.targetLevel == level)
                return variant;
            if (runningDevice && variant.targetLevel < level && SameLevelFamily(variant.targetLevel, level) &&
                (best == nullptr || variant.targetLevel > best->targetLevel))
                best = &variant;
        }
        if (best != nullptr)
            return *best;
    }
    else
    {
        // Other renderers ignore the level, so the first variant of the renderer is taken.
        for (ComputeShaderVariant& variant : m_Variants)
        {
            if (variant.targetRenderer == renderer)
                return variant;
        }
    }
    ComputeShaderVariant empty;
    empty.targetRenderer = renderer;
    empty.targetLevel = level;
    m_Variants.push_back(std::move(empty));
    return m_Variants.back();
}

void ComputeShader::CleanupBeforeDestroy()
{
    ReleaseRuntimeState();
    NamedObject::CleanupBeforeDestroy();
}

// Returns the object to its state before LoadKernels. It runs from the destructor, from
// CleanupBeforeDestroy and before each load; a repeated call finds no kernels and a constant
// buffer count of 0, so nothing is released twice.
void ComputeShader::ReleaseRuntimeState()
{
    // Must come before the lists are cleared, because the program pointers and constant buffer
    // handles are held only there. Without a device the handles are just forgotten.
    if (IsGfxDeviceCreated())
    {
        GfxDevice& device = GetGfxDeviceInstance();
        for (ComputeKernelBindings& kernel : m_Kernels)
            device.DisposeComputeProgram(&kernel.program);
        if (m_ConstantBufferCount > 0)
            device.DisposeComputeConstantBuffers(m_ConstantBufferCount, m_ConstantHandles);
    }
    m_Kernels.clear();
    m_KernelCount = 0;
    m_ConstantBlock.clear();
    m_ConstantBufferCount = 0;
    m_DirtyMask = 0;
    std::fill(std::begin(m_ConstantHandles), std::end(m_ConstantHandles), 0u);
    m_GlobalFedParameters.clear();
    m_GlobalFedResources.clear();
    // Together with a kernel count of 0 this makes the lookups and setters stop before they reach
    // a variant.
    m_Active = nullptr;
}

void ComputeShader::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    NamedObject::AwakeAfterLoad(mode);
    // The old programs and m_Active belong to the variants as they were before this load, so they
    // go before anything new is resolved. Values and bindings set earlier are lost with them.
    ReleaseRuntimeState();
    // Without a device the shader stays without kernels, and FindKernel reports each name as not
    // found.
    if (IsGfxDeviceCreated())
        LoadKernels(GetGfxDeviceInstance());
}

// Builds the runtime state in a fixed order: variant, kernels, constant block, then the table of
// parameters fed from globals. It expects the state that ReleaseRuntimeState leaves, since dirty
// bits and fed parameters are added to what is there.
void ComputeShader::LoadKernels(GfxDevice& device)
{
    const int32_t renderer = device.GetRenderer();
    ComputeShaderVariant& variant = GetVariant(renderer, GetGraphicsCaps().gles.level, true);
    // Points into m_Variants, so appending a variant may move what it refers to.
    m_Active = &variant;
    // These back ends set values through the program or find their blocks by reflection.
    if (IsGlesType(renderer))
        variant.constantBuffers.clear();

    m_KernelCount = static_cast<int>(variant.kernels.size());
    m_Kernels.assign(static_cast<size_t>(m_KernelCount), ComputeKernelBindings());
    // Sized before the loop because ResolveKernel fills the map at its kernel's index.
    m_GlobalFedResources.assign(static_cast<size_t>(m_KernelCount), {});
    for (int i = 0; i < m_KernelCount; ++i)
        ResolveKernel(device, i, variant);

    // Counted only after the kernels are resolved, because ResolveKernel may append constant
    // buffers that the device found in a program.
    m_ConstantBufferCount = std::min(static_cast<int>(variant.constantBuffers.size()), ComputeKernelBindings::kMaxConstantBuffers);
    uint32_t total = 0;
    for (int i = 0; i < m_ConstantBufferCount; ++i)
    {
        // The buffers lie back to back in one block. Sizes of 64 and 16 give offsets 0 and 64 and
        // a total of 80; a negative stored size counts as 0.
        m_ConstantOffsets[i] = total;
        m_ConstantSizes[i] = static_cast<uint32_t>(std::max(variant.constantBuffers[i].byteSize, 0));
        total += m_ConstantSizes[i];
        // Each buffer starts dirty, so the zeros in the block reach the device even if no value is
        // ever set.
        m_DirtyMask |= 1u << i;
    }
    m_ConstantBlock.resize_initialized(total, 0);
    if (m_ConstantBufferCount > 0)
        device.MakeComputeConstantBuffers(m_ConstantBufferCount, m_ConstantSizes, m_ConstantHandles);

    // At first each parameter is fed from globals; a direct SetValue takes its name out again. The
    // array size is raised to at least 1 so that a plain value counts as one element. If a name
    // occurs in two buffers, the later one decides the entry.
    for (const ComputeShaderCB& buffer : variant.constantBuffers)
    {
        for (const ComputeShaderParam& param : buffer.params)
            m_GlobalFedParameters[param.name] = {GlobalKindOf(param), std::max(param.arraySize, 1)};
    }
}

// Builds one kernel's program, replaces the stored resource lists with what the device reports,
// and copies the bind points into fixed arrays for dispatching. It changes the variant too:
// constant buffers found here are appended and handed to the kernels resolved after it. When no
// program is built, the stored lists are used as they are, and PrepareDispatch later refuses the
// kernel.
void ComputeShader::ResolveKernel(GfxDevice& device, int index, ComputeShaderVariant& variant)
{
    ComputeShaderKernel& kernel = variant.kernels[index];
    ComputeKernelBindings& bindings = m_Kernels[index];
    const char* kernelName = GetFastPropertyNameString(kernel.name);
    const core::string debugName = FormatString("%s.%s", GetName(), kernelName);
    bindings.program = device.BuildComputeProgram(kernel.code.data(), kernel.code.size(), debugName.c_str());

    if (bindings.program != nullptr)
    {
        // The device reads what the program uses into its own lists; stored in-buffers stay inputs and
        // everything else it finds to write is an output.
        ComputeKernelDesc desc;
        // The device gets its own copies of the stored lists; the results are converted back
        // below.
        for (const ComputeShaderResource& cb : kernel.cbs)
            desc.constantBuffers.push_back({cb.name.index, cb.bindPoint, 0});
        ToDevice(kernel.textures, desc.textures);
        for (const ComputeShaderBuiltinSampler& sampler : kernel.builtinSamplers)
            desc.samplers.push_back({sampler.sampler, sampler.bindPoint});
        ToDevice(kernel.outBuffers, desc.images);
        ToDevice(kernel.inBuffers, desc.buffers);
        std::vector<ComputeConstantBufferDesc> constantBuffers;
        for (const ComputeShaderCB& cb : variant.constantBuffers)
        {
            ComputeConstantBufferDesc converted;
            converted.name = cb.name.index;
            converted.byteSize = cb.byteSize;
            for (const ComputeShaderParam& p : cb.params)
                converted.params.push_back({p.name.index, p.type, p.offset, p.arraySize, p.rowCount, p.colCount});
            constantBuffers.push_back(std::move(converted));
        }
        // SetValue later walks resolvedParameters for names that are in no constant buffer.
        device.BindComputeKernelResources(bindings.program, desc, constantBuffers, bindings.resolvedParameters, variant.resourcesResolved);

        // Only entries past the old size are new. Existing buffers keep their index, which matters
        // because dirty bits, offsets and bind points are all stored by that index.
        for (size_t i = variant.constantBuffers.size(); i < constantBuffers.size(); ++i)
        {
            ComputeShaderCB added;
            added.name.index = constantBuffers[i].name;
            added.byteSize = constantBuffers[i].byteSize;
            for (const ComputeConstantBufferParam& p : constantBuffers[i].params)
            {
                ComputeShaderParam param;
                param.name.index = p.name;
                param.type = p.type;
                param.offset = p.offset;
                param.arraySize = p.arraySize;
                param.rowCount = p.rowCount;
                param.colCount = p.colCount;
                added.params.push_back(param);
            }
            variant.constantBuffers.push_back(std::move(added));
        }
        // The new lists are built beside the old ones, because FromDevice and FindByName still
        // search the stored entries.
        dynamic_array<ComputeShaderResource> cbs;
        for (const ComputeKernelConstantBuffer& cb : desc.constantBuffers)
        {
            ComputeShaderResource entry;
            entry.name.index = cb.name;
            entry.generatedName.index = cb.name;
            entry.bindPoint = cb.bindPoint;
            cbs.push_back(entry);
        }
        dynamic_array<ComputeShaderResource> textures;
        for (const ComputeKernelResource& texture : desc.textures)
            textures.push_back(FromDevice(texture, kernel.textures));
        kernel.builtinSamplers.clear();
        for (const ComputeKernelSampler& sampler : desc.samplers)
            kernel.builtinSamplers.push_back({sampler.state, sampler.bindPoint});
        dynamic_array<ComputeShaderResource> inBuffers;
        dynamic_array<ComputeShaderResource> outBuffers;
        for (const ComputeKernelResource& image : desc.images)
            outBuffers.push_back(FromDevice(image, kernel.outBuffers));
        for (const ComputeKernelResource& buffer : desc.buffers)
        {
            // Membership in the stored in-buffers decides the side. A name stored there stays an
            // input; any other buffer joins the outputs, behind the images.
            if (FindByName(kernel.inBuffers, buffer.name) != nullptr)
                inBuffers.push_back(FromDevice(buffer, kernel.inBuffers));
            else
                outBuffers.push_back(FromDevice(buffer, kernel.outBuffers));
        }
        // From here on the kernel's lists have the order that the bindings arrays copy, and the
        // setters and ValidateKernel rely on equal indices in both.
        kernel.cbs = std::move(cbs);
        kernel.textures = std::move(textures);
        kernel.inBuffers = std::move(inBuffers);
        kernel.outBuffers = std::move(outBuffers);
        // A first size of 0 means the device gave none, so the stored thread group size stays.
        if (desc.threadGroupSize[0] != 0)
        {
            std::copy(std::begin(desc.threadGroupSize), std::end(desc.threadGroupSize), kernel.threadGroupSize.values);
            kernel.threadGroupSize.count = ComputeThreadGroupSize::kMaxCount;
        }
    }

    const char* shaderName = GetName();
    const int32_t id = GetInstanceID();
    // Checked after the lists are replaced, so the counts reported are those actually bound.
    CapCount(static_cast<int>(kernel.cbs.size()), ComputeKernelBindings::kMaxConstantBuffers, "constant buffers", shaderName, kernelName, id);
    CapCount(static_cast<int>(kernel.textures.size()), ComputeKernelBindings::kMaxTextures, "textures", shaderName, kernelName, id);
    CapCount(static_cast<int>(kernel.builtinSamplers.size()), ComputeKernelBindings::kMaxSamplers, "texture samplers", shaderName, kernelName, id);
    CapCount(static_cast<int>(kernel.inBuffers.size()), ComputeKernelBindings::kMaxInBuffers, "buffers", shaderName, kernelName, id);
    CapCount(static_cast<int>(kernel.outBuffers.size()), ComputeKernelBindings::kMaxOutBuffers, "uavs", shaderName, kernelName, id);

    const size_t cbCount = std::min<size_t>(kernel.cbs.size(), ComputeKernelBindings::kMaxConstantBuffers);
    // Turns the kernel's own list into a table indexed by the variant's constant buffers. If the
    // kernel uses only the variant's buffer 2, at bind point 0, entry 2 becomes 0 and the others
    // stay -1.
    for (size_t i = 0; i < cbCount; ++i)
    {
        for (size_t b = 0; b < variant.constantBuffers.size() && b < ComputeKernelBindings::kMaxConstantBuffers; ++b)
        {
            if (variant.constantBuffers[b].name == kernel.cbs[i].name)
            {
                bindings.constantBufferBindPoints[b] = kernel.cbs[i].bindPoint;
                break;
            }
        }
    }
    // Names in this map are looked up in the globals at each dispatch until a direct SetTexture or
    // SetBuffer removes them.
    std::map<FastPropertyName, int32_t>& fed = m_GlobalFedResources[static_cast<size_t>(index)];
    bindings.textureCount = static_cast<int>(std::min<size_t>(kernel.textures.size(), ComputeKernelBindings::kMaxTextures));
    for (int i = 0; i < bindings.textureCount; ++i)
    {
        bindings.textureBindPoints[i] = kernel.textures[i].bindPoint;
        bindings.textureSamplerBindPoints[i] = kernel.textures[i].samplerBindPoint;
        fed[kernel.textures[i].name] = kGlobalTexture;
    }
    bindings.samplerCount = static_cast<int>(std::min<size_t>(kernel.builtinSamplers.size(), ComputeKernelBindings::kMaxSamplers));
    for (int i = 0; i < bindings.samplerCount; ++i)
    {
        bindings.samplerStates[i] = kernel.builtinSamplers[i].sampler;
        bindings.samplerBindPoints[i] = kernel.builtinSamplers[i].bindPoint;
    }
    bindings.inBufferCount = static_cast<int>(std::min<size_t>(kernel.inBuffers.size(), ComputeKernelBindings::kMaxInBuffers));
    for (int i = 0; i < bindings.inBufferCount; ++i)
    {
        bindings.inBindPoints[i] = kernel.inBuffers[i].bindPoint;
        bindings.inResolved[i] = PackComputeResolved(kernel.inBuffers[i].resolved);
        // Written after the textures, so a name in both lists is fed as a buffer.
        fed[kernel.inBuffers[i].name] = kGlobalBuffer;
    }
    bindings.outBufferCount = static_cast<int>(std::min<size_t>(kernel.outBuffers.size(), ComputeKernelBindings::kMaxOutBuffers));
    for (int i = 0; i < bindings.outBufferCount; ++i)
    {
        // A stored bind point with the texture bit would read as a bound texture.
        bindings.outBindPoints[i] = static_cast<int32_t>(static_cast<uint32_t>(kernel.outBuffers[i].bindPoint) & ~ComputeKernelBindings::kOutputTextureBit);
        bindings.outResolved[i] = PackComputeResolved(kernel.outBuffers[i].resolved);
        fed[kernel.outBuffers[i].name] = kGlobalBuffer;
    }
}

// The index returned is the one the setters and Dispatch take; -1, after an error, is refused by
// all of them.
int ComputeShader::FindKernel(FastPropertyName name) const
{
    if (m_Active != nullptr)
    {
        for (int i = 0; i < m_KernelCount; ++i)
        {
            if (m_Active->kernels[i].name == name)
                return i;
        }
    }
    ErrorStringObject(FormatString("Kernel '%s' not found", GetFastPropertyNameString(name)).c_str(), GetInstanceID());
    return -1;
}

// Copies a value into the constant block, or passes it to the programs that take it as a uniform.
// The first constant buffer parameter of that name ends the search, so the uniforms are reached
// only by names in no constant buffer. An unknown name is no error and also returns true.
bool ComputeShader::SetValue(FastPropertyName name, size_t byteCount, const void* data, bool fromGlobals)
{
    // A direct value takes the name out of the global feed, so the next dispatch does not
    // overwrite it. FillFromGlobals walks this same map and must pass true, or the entry under its
    // iterator would be erased.
    if (!fromGlobals)
        m_GlobalFedParameters.erase(name);
    if (m_Active == nullptr || data == nullptr)
        return true;
    for (int b = 0; b < m_ConstantBufferCount; ++b)
    {
        for (const ComputeShaderParam& param : m_Active->constantBuffers[b].params)
        {
            if (param.name != name)
                continue;
            // Never past the end of the buffer the value lives in, whatever the stored offset says.
            const int64_t room = static_cast<int64_t>(m_ConstantSizes[b]) - param.offset;
            // The smallest of the parameter's size, the caller's bytes and the room left. A
            // 16-byte vector at offset 56 of a 64-byte buffer gets 8 bytes.
            const int64_t size = std::min<int64_t>(std::min<int64_t>(ParameterByteSize(param), static_cast<int64_t>(byteCount)), room);
            if (param.offset < 0 || size <= 0)
                return true;
            uint8_t* destination = m_ConstantBlock.data() + m_ConstantOffsets[b] + param.offset;
            // Global numbers are held as floats, so an integer parameter needs its value
            // converted, not its bits copied: 2.7 becomes 2. Direct callers pass bytes already in
            // the parameter's own type.
            const bool integer = fromGlobals && (param.type == 1 || param.type == 4 || param.type == 5) && size >= 4;
            // The first four bytes are kept apart so that a converted number can replace them
            // without touching the caller's data.
            uint8_t first[4];
            std::memcpy(first, data, 4 <= size ? 4 : static_cast<size_t>(size));
            if (integer)
            {
                float value = 0.0f;
                std::memcpy(&value, data, 4);
                if (param.type == 5)
                {
                    // The limit is the largest float below 2^32, because casting a float outside
                    // the target's range is undefined. Negative values become 0.
                    const uint32_t converted = value > 0.0f ? static_cast<uint32_t>(std::min(value, 4294967040.0f)) : 0u;
                    std::memcpy(first, &converted, 4);
                }
                else
                {
                    // 2147483520 is the largest float below 2^31; 2^31 itself would not fit the
                    // cast.
                    const int32_t converted = static_cast<int32_t>(std::clamp(value, -2147483648.0f, 2147483520.0f));
                    std::memcpy(first, &converted, 4);
                }
            }
            const size_t head = size < 4 ? static_cast<size_t>(size) : 4;
            const uint32_t bit = 1u << b;
            // The comparison is needed only while the buffer is clean. Writing an equal value
            // leaves the bit clear, so feeding the same globals at each dispatch does not mark the
            // buffer again.
            if ((m_DirtyMask & bit) == 0 &&
                (std::memcmp(destination, first, head) != 0 || std::memcmp(destination + head, static_cast<const uint8_t*>(data) + head, size - head) != 0))
                m_DirtyMask |= bit;
            std::memcpy(destination, first, head);
            std::memcpy(destination + head, static_cast<const uint8_t*>(data) + head, size - head);
            return true;
        }
    }
    GfxDevice* device = IsGfxDeviceCreated() ? &GetGfxDeviceInstance() : nullptr;
    for (ComputeKernelBindings& kernel : m_Kernels)
    {
        for (const ComputeParameterDesc& parameter : kernel.resolvedParameters)
        {
            if (parameter.name == name.index && device != nullptr)
                device->SetComputeProgramUniform(kernel.program, parameter, data, byteCount);
        }
    }
    return true;
}

// Binds a texture to each input of that name and to the first output of that name. A kernel
// without the name still returns true; false means a bad index or an output texture without random
// write.
bool ComputeShader::SetTexture(int kernel, FastPropertyName name, TextureID texture, int32_t dimension, int32_t mipLevel, bool fromGlobals, bool lacksRandomWrite)
{
    if (kernel < 0 || kernel >= m_KernelCount)
        return false;
    // A texture set directly is no longer replaced from the globals at dispatch.
    if (!fromGlobals)
        m_GlobalFedResources[kernel].erase(name);
    // A memoryless texture has nothing a kernel could read.
    if (IsTextureIDMemoryless(texture))
        return true;
    ComputeKernelBindings& bindings = m_Kernels[kernel];
    const ComputeShaderKernel& stored = m_Active->kernels[kernel];
    for (int i = 0; i < bindings.textureCount; ++i)
    {
        if (stored.textures[i].name == name)
        {
            bindings.textureIDs[i] = texture;
            bindings.textureDimensions[i] = dimension;
        }
    }
    for (int i = 0; i < bindings.outBufferCount; ++i)
    {
        if (stored.outBuffers[i].name != name)
            continue;
        if (lacksRandomWrite)
        {
            ErrorString(FormatString("Attempting to bind Texture ID %d as UAV, the texture wasn't created with the UAV usage flag set!", static_cast<int>(texture)).c_str());
            return false;
        }
        bindings.outTextureIDs[i] = texture;
        bindings.outTextureDimensions[i] = dimension;
        // The mip is stored in one byte, so -1 becomes 0 and 300 becomes 255.
        bindings.outTextureMips[i] = static_cast<uint8_t>(std::clamp(mipLevel, 0, 255));
        // The bit marks the output slot as holding a texture. ValidateKernel uses it to choose
        // which ID to check, and SetBuffer clears it again.
        bindings.outBindPoints[i] = static_cast<int32_t>(static_cast<uint32_t>(bindings.outBindPoints[i]) | ComputeKernelBindings::kOutputTextureBit);
        break;
    }
    return true;
}

// Binds a buffer to the first input and the first output of that name; both lists are searched
// because a name may stand in either. An unknown name returns true.
bool ComputeShader::SetBuffer(int kernel, FastPropertyName name, ComputeBufferID buffer, bool fromGlobals)
{
    if (kernel < 0 || kernel >= m_KernelCount)
    {
        ErrorStringObject(FormatString("Kernel index (%i) out of range", kernel).c_str(), GetInstanceID());
        return false;
    }
    if (!fromGlobals)
        m_GlobalFedResources[kernel].erase(name);
    ComputeKernelBindings& bindings = m_Kernels[kernel];
    const ComputeShaderKernel& stored = m_Active->kernels[kernel];
    for (int i = 0; i < bindings.inBufferCount; ++i)
    {
        if (stored.inBuffers[i].name == name)
        {
            bindings.inBuffers[i] = buffer;
            break;
        }
    }
    for (int i = 0; i < bindings.outBufferCount; ++i)
    {
        if (stored.outBuffers[i].name == name)
        {
            bindings.outBuffers[i] = buffer;
            // The slot may have held a texture before; without clearing the bit, ValidateKernel
            // would go on checking the texture ID.
            bindings.outBindPoints[i] = static_cast<int32_t>(static_cast<uint32_t>(bindings.outBindPoints[i]) & ~ComputeKernelBindings::kOutputTextureBit);
            break;
        }
    }
    return true;
}

// Feeds a parameter with a built-in name straight from the device's own tables instead of the
// property sheet. The position is compared with each table's size before it is used as an index.
void ComputeShader::FeedBuiltinValue(FastPropertyName name, int32_t count)
{
    GfxDevice* device = GetGfxDeviceInstancePointer();
    if (device == nullptr)
        return;
    const BuiltinShaderParams& builtins = device->GetBuiltinParams();
    const int32_t position = name.BuiltinPosition();
    if (name.IsBuiltinVector() && position < BuiltinShaderParams::kVectorCount)
    {
        // An array never reads past the device's table.
        const int n = std::min({count, std::max(GetBuiltinVectorArraySize(position), 1), BuiltinShaderParams::kVectorCount - position});
        SetValue(name, static_cast<size_t>(n) * sizeof(Vector4f), &builtins.vectors[position], true);
    }
    else if (name.IsBuiltinMatrix() && position < BuiltinShaderParams::kMatrixCount)
    {
        // The same limit as for vectors. A request for 8 matrices from an array of 6 that starts 4
        // before the table's end yields 4.
        const int n = std::min({count, std::max(GetBuiltinMatrixArraySize(position), 1), BuiltinShaderParams::kMatrixCount - position});
        SetValue(name, static_cast<size_t>(n) * sizeof(Matrix4x4f), &builtins.matrices[position], true);
    }
    else if (name.IsBuiltinTexture() && position < BuiltinShaderParams::kTexEnvCount)
        SetValue(name, sizeof(builtins.texEnvs[position]), builtins.texEnvs[position], true);
}

// Copies into the kernel whatever is still fed from globals: parameters first, then this kernel's
// resources. A name missing from the sheet leaves the earlier value or binding as it is. The
// setters are called with fromGlobals true, which keeps the entries in the maps being walked.
void ComputeShader::FillFromGlobals(int kernel, ShaderPassContext& context)
{
    const ShaderPropertySheet& sheet = context.properties;
    for (const auto& [name, entry] : m_GlobalFedParameters)
    {
        if (name.IsBuiltin())
        {
            FeedBuiltinValue(name, entry.count);
            continue;
        }
        int32_t kind = entry.kind;
        int position = sheet.FindProperty(name, kind == kGlobalScalar ? kShaderPropFloat : (kind == kGlobalVector ? kShaderPropVector : kShaderPropMatrix));
        if (position < 0 && kind == kGlobalVector)
        {
            // A vector parameter may be backed by a matrix property. For a single vector 64 bytes
            // are offered and SetValue cuts them to the parameter's 16, so it receives the
            // matrix's first 16 bytes.
            position = sheet.FindProperty(name, kShaderPropMatrix);
            kind = kGlobalMatrix;
        }
        if (position < 0)
            continue;
        const int available = std::max(GetShaderPropertyArraySize(sheet.GetDescriptor(position)), 1);
        // Limited by both sides, so neither the property's storage is overread nor more elements
        // sent than the parameter has.
        const int n = std::min(entry.count, available);
        const void* values = sheet.GetValuePointer(position);
        if (kind == kGlobalVector)
            SetValue(name, static_cast<size_t>(n) * 16, values, true);
        else if (kind == kGlobalMatrix)
            SetValue(name, static_cast<size_t>(n) * 64, values, true);
        else if (entry.count <= 1)
            SetValue(name, 4, values, true);
        else
        {
            // Each float of an array takes the first component of its own 16-byte slot.
            m_Expansion.assign(static_cast<size_t>(n) * 4, 0.0f);
            const float* floats = static_cast<const float*>(values);
            // The floats 5, 6 and 7 land at indices 0, 4 and 8 of 12, and 48 bytes are sent. This
            // matches the 16 bytes per element that ParameterByteSize counts for an array.
            for (int i = 0; i < n; ++i)
                m_Expansion[static_cast<size_t>(i) * 4] = floats[i];
            SetValue(name, static_cast<size_t>(n) * 16, m_Expansion.data(), true);
        }
    }
    for (const auto& [name, kind] : m_GlobalFedResources[kernel])
    {
        if (kind == kGlobalBuffer)
        {
            const int position = sheet.FindProperty(name, kShaderPropBuffer);
            if (position >= 0)
                SetBuffer(kernel, name, *static_cast<const uint32_t*>(sheet.GetValuePointer(position)), true);
        }
        else
        {
            const int position = sheet.FindProperty(name, kShaderPropTexture);
            if (position >= 0)
            {
                const TexturePropertyValue& texture = sheet.GetTextureValue(position);
                SetTexture(kernel, name, static_cast<TextureID>(texture.textureID), texture.dimension, 0, true, false);
            }
        }
    }
}

// Stops at the first resource that is missing or has the wrong dimension. It must run after
// FillFromGlobals, since a binding may come only from there. The index must already be checked, as
// it is used here without a test.
bool ComputeShader::ValidateKernel(int kernel) const
{
    const ComputeKernelBindings& bindings = m_Kernels[kernel];
    const ComputeShaderKernel& stored = m_Active->kernels[kernel];
    const char* shader = GetName();
    const int32_t id = GetInstanceID();
    // Returns false so that the checks below can report and leave in one statement.
    auto notSet = [&](const ComputeShaderResource& resource) {
        LogMessageOnce(FormatString("Compute shader (%s): Property (%s) at kernel index (%i) is not set", shader, GetFastPropertyNameString(resource.name), kernel),
            kError, id);
        return false;
    };
    for (int i = 0; i < bindings.textureCount; ++i)
    {
        const ComputeShaderResource& resource = stored.textures[i];
        if (bindings.textureIDs[i] == 0)
            return notSet(resource);
        if (resource.texDimension != -1 && bindings.textureDimensions[i] != resource.texDimension)
        {
            LogMessageOnce(FormatString("Compute shader (%s): Property (%s) at kernel index (%i) has mismatching texture dimension (expected %d, got %d)", shader,
                               GetFastPropertyNameString(resource.name), kernel, resource.texDimension, bindings.textureDimensions[i]),
                kError, id);
            return false;
        }
    }
    for (int i = 0; i < bindings.inBufferCount; ++i)
    {
        if (bindings.inBuffers[i] == 0)
            return notSet(stored.inBuffers[i]);
    }
    for (int i = 0; i < bindings.outBufferCount; ++i)
    {
        const ComputeShaderResource& resource = stored.outBuffers[i];
        // The texture bit decides which of the slot's two IDs counts, because both may be filled
        // from earlier calls. In the buffer case a name containing "_counterBuf" may stay unset.
        if ((static_cast<uint32_t>(bindings.outBindPoints[i]) & ComputeKernelBindings::kOutputTextureBit) != 0)
        {
            if (bindings.outTextureIDs[i] == 0)
                return notSet(resource);
            if (resource.texDimension != -1 && bindings.outTextureDimensions[i] != resource.texDimension)
            {
                LogMessageOnce(FormatString("Compute shader (%s): Property (%s) at kernel index (%i) has mismatching output texture dimension (expected %d, got %d)",
                                   shader, GetFastPropertyNameString(resource.name), kernel, resource.texDimension, bindings.outTextureDimensions[i]),
                    kError, id);
                return false;
            }
        }
        else if (bindings.outBuffers[i] == 0 && std::strstr(GetFastPropertyNameString(resource.name), "_counterBuf") == nullptr)
            return notSet(resource);
    }
    return true;
}

// The steps shared by both kinds of dispatch. On true the program is prepared and its constants
// and resources are bound; the caller must then run the kernel and clear the dirty bits. Each
// refusal leaves m_DirtyMask uncleared, so pending changes wait for a later dispatch.
bool ComputeShader::PrepareDispatch(int kernel, ShaderPassContext* context)
{
    if ((GetGraphicsCaps().shaderCaps & kComputeShaderSupportCap) == 0 || !IsGfxDeviceCreated())
    {
        ErrorStringObject("Platform does not support compute shaders", GetInstanceID());
        return false;
    }
    if (kernel < 0 || kernel >= m_KernelCount)
    {
        ErrorStringObject(FormatString("Kernel index (%i) out of range", kernel).c_str(), GetInstanceID());
        return false;
    }
    ComputeKernelBindings& bindings = m_Kernels[kernel];
    if (bindings.program == nullptr)
    {
        ErrorStringObject(FormatString("Kernel at index (%i) is invalid", kernel).c_str(), GetInstanceID());
        return false;
    }
    GfxDevice& device = GetGfxDeviceInstance();
    device.PrepareComputeProgram(bindings.program);
    // The caller's context takes precedence over the shared one. With neither, only values set
    // directly are used.
    ShaderPassContext* globals = context != nullptr ? context : GetSharedPassContext();
    if (globals != nullptr)
        FillFromGlobals(kernel, *globals);
    // Validated before any constant or resource is handed over, so a refused kernel leaves those
    // device bindings alone.
    if (!ValidateKernel(kernel))
        return false;

    // Comes after FillFromGlobals, which may have changed the block and set further dirty bits.
    device.WriteComputeConstantBuffers(m_ConstantBufferCount, m_ConstantHandles, m_DirtyMask, m_ConstantBlock.data(), m_ConstantSizes, m_ConstantOffsets,
        bindings.constantBufferBindPoints);
    // Holds pointers into this kernel's bindings and copies no arrays, so m_Kernels must not
    // change before the call below returns.
    ComputeResourceBindings resources;
    resources.textureCount = bindings.textureCount;
    resources.textures = bindings.textureIDs;
    resources.textureDimensions = bindings.textureDimensions;
    resources.textureBindPoints = bindings.textureBindPoints;
    resources.textureSamplerBindPoints = bindings.textureSamplerBindPoints;
    resources.samplerCount = bindings.samplerCount;
    resources.samplerStates = bindings.samplerStates;
    resources.samplerBindPoints = bindings.samplerBindPoints;
    resources.inputCount = bindings.inBufferCount;
    resources.inputBuffers = bindings.inBuffers;
    resources.inputBindPoints = bindings.inBindPoints;
    resources.inputResolved = bindings.inResolved;
    resources.outputCount = bindings.outBufferCount;
    resources.outputBuffers = bindings.outBuffers;
    resources.outputTextures = bindings.outTextureIDs;
    resources.outputTextureDimensions = bindings.outTextureDimensions;
    resources.outputTextureMips = bindings.outTextureMips;
    resources.outputBindPoints = bindings.outBindPoints;
    resources.outputResolved = bindings.outResolved;
    device.BindComputeResources(resources);
    return true;
}

void ComputeShader::ClearDirtyBits(int kernel)
{
    for (int b = 0; b < m_ConstantBufferCount; ++b)
    {
        // Only the buffers this kernel binds are marked clean; the others stay dirty for a kernel
        // that uses them. With mask 0b111 and a kernel using buffers 0 and 2, 0b010 remains.
        if (m_Kernels[kernel].constantBufferBindPoints[b] != -1)
            m_DirtyMask &= ~(1u << b);
    }
}

// The group counts are checked only after PrepareDispatch, so globals have already been copied and
// resources bound when a bad count is refused. The dirty bits then stay set and the constants are
// offered to the device again next time.
bool ComputeShader::Dispatch(int kernel, int groupsX, int groupsY, int groupsZ, ShaderPassContext* context)
{
    if (!PrepareDispatch(kernel, context))
        return false;
    if (groupsX <= 0 || groupsY <= 0 || groupsZ <= 0)
    {
        ErrorStringObject("Thread group size must be above zero", GetInstanceID());
        return false;
    }
    // 65535 groups in a dimension pass and 65536 are refused. The limit holds for each dimension
    // by itself, not for their product.
    if (groupsX > kMaxThreadGroupCount || groupsY > kMaxThreadGroupCount || groupsZ > kMaxThreadGroupCount)
    {
        ErrorStringObject(FormatString("Thread group count (%d, %d, %d) is above the device's maximum (%d)", groupsX, groupsY, groupsZ, kMaxThreadGroupCount).c_str(),
            GetInstanceID());
        return false;
    }
    GetGfxDeviceInstance().RunComputeKernel(&m_Kernels[kernel].program, groupsX, groupsY, groupsZ);
    ClearDirtyBits(kernel);
    return true;
}

// The group counts come from the argument buffer at byteOffset, so there are none here to check
// against the limits that Dispatch applies.
bool ComputeShader::DispatchIndirect(int kernel, ComputeBufferID arguments, uint32_t byteOffset, ShaderPassContext* context)
{
    if (!PrepareDispatch(kernel, context))
        return false;
    GetGfxDeviceInstance().RunComputeKernelIndirect(&m_Kernels[kernel].program, arguments, byteOffset);
    ClearDirtyBits(kernel);
    return true;
}
