// One variant of a stage from its stored record or its compiled program entry: the tier,
// requirement and program-type filters, vertex input renumbering, the channel mask and the
// parameters record with the device's texture and random-write limits.
#include <algorithm>
#include <cstdio>
#include <string>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ProgramParameters.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Logging/LogMessageOnce.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Shaders/Kestrand/BuildKestrandShader.h"
#include "Runtime/Shaders/ProgramDataEntry.h"
#include "Runtime/Shaders/ShaderErrors.h"
#include "Runtime/Shaders/ShaderPlatformData.h"
#include "Runtime/Shaders/ShaderProgram.h"

namespace
{
struct BuiltinBufferSize
{
    const char* name;
    int32_t size;
};
// Buffers the engine fills itself; a shader whose copy has another size cannot share them.
constexpr BuiltinBufferSize kBuiltinBufferSizes[] = {
    {"OrvanStereoGlobals", 1088},
    {"OrvanStereoEyeIndex", 16},
    {"OrvanStereoEyeIndices", 32},
    {"OrvanDrawCallInfo", 16},
};
constexpr const char kInstancingBufferPrefix[] = "OrvanInstancing";
// Lowest vertex input the Metal program types expect.
constexpr int32_t kMetalFirstVertexInput = 13;

// Compares just the leading characters, with case. A text shorter than the prefix is rejected
// before the comparison, which would otherwise read past its end.
bool StartsWith(const core::string& text, const char* prefix)
{
    const size_t length = std::char_traits<char>::length(prefix);
    return text.size() >= length && std::char_traits<char>::compare(text.c_str(), prefix, length) == 0;
}

// The arguments are always passed as two ints and then a string, so a format must use them in that
// order. Text beyond 511 characters is cut off.
std::string Format(const char* format, int a, int b, const char* c)
{
    char buffer[512];
    std::snprintf(buffer, sizeof(buffer), format, a, b, c);
    return buffer;
}

// Decides how a constant buffer is handled from its name, size and device type. Device types 2, 13
// and 16 can yield the engine kind but never the instancing kind; the others yield instancing or
// ordinary, and are not checked against the size table.
ConstantBufferKind BufferKind(const core::string& name, int32_t size, int deviceType, const KestrandBuildContext& build)
{
    const bool instancing = StartsWith(name, kInstancingBufferPrefix);
    if (deviceType != 2 && deviceType != 13 && deviceType != 16)
        return instancing ? kConstantBufferInstancing : kConstantBufferOrdinary;
    if (instancing)
        return kConstantBufferOrdinary;
    for (const BuiltinBufferSize& builtin : kBuiltinBufferSizes)
    {
        if (name != builtin.name)
            continue;
        // The size compared is the stored one, before AddConstantBuffers rounds it up. A 12-byte
        // copy of a 16-byte buffer is therefore a mismatch, although both would round to 16.
        if (builtin.size == size)
            return kConstantBufferEngine;
        // The builtin name is joined into the format itself, because Format has room for a single
        // string and the shader name takes it.
        const std::string format = std::string("Expected size of ") + builtin.name +
                                   " constant buffer is %i, but found %i in shader '%s'. Stereo rendering may not work.";
        WarningStringObject(Format(format.c_str(), builtin.size, size, build.MessageName().c_str()).c_str(), build.InstanceID());
        return kConstantBufferOrdinary;
    }
    return kConstantBufferOrdinary;
}

// The format must take a string and two ints, in that order: the shader name, the count used and
// the count supported.
void PostLimitWarningOnce(const char* format, const KestrandBuildContext& build, size_t used, int32_t supported)
{
    char message[512];
    std::snprintf(message, sizeof(message), format, build.MessageName().c_str(), static_cast<int>(used), supported);
    LogMessageOnce(message, kAssetImportWarning, build.InstanceID());
}

// An array size of 0 or less marks a single value, which still takes up one element.
int32_t ElementCount(int32_t arraySize)
{
    return std::max<int32_t>(arraySize, 1);
}

// Bytes from a value's offset to its end; array elements are 16-byte aligned.
int64_t VectorBytes(const SerializedVectorParameter& p)
{
    // The last element counts with its real width and the ones before it with 16 bytes each. An
    // array of 3 two-component vectors takes 2 * 16 + 2 * 4 = 40 bytes.
    return int64_t(ElementCount(p.arraySize) - 1) * 16 + int64_t(std::max<int>(p.dim, 1)) * 4;
}

int64_t MatrixBytes(const SerializedMatrixParameter& p)
{
    // Each row takes a full 16 bytes, the last one included: an array of 2 matrices with 4 rows
    // takes 2 * 4 * 16 = 128 bytes.
    return int64_t(ElementCount(p.arraySize)) * std::max<int>(p.rowCount, 1) * 16;
}

// A value past the end of its buffer would be written outside it.
template<class Param>
bool FitsBuffer(const Param& p, int64_t bytes, int32_t bufferSize, const core::string& bufferName, const KestrandBuildContext& build)
{
    // A negative size means there is no limit to compare with. Otherwise the end may touch the
    // buffer's end but not pass it: in 32 bytes, a 16-byte vector fits at offset 16 (16 + 16 = 32)
    // but not at 20 (36). The sum is 64-bit, so a large offset cannot wrap into range.
    if (bufferSize < 0 || (p.index >= 0 && int64_t(p.index) + bytes <= bufferSize))
        return true;
    const core::string message = core::string("Shader '") + build.MessageName() + "': parameter '" + p.name + "' lies outside constant buffer '" +
                                 bufferName + "' and is left out.";
    WarningStringObject(message.c_str(), build.InstanceID());
    return false;
}

// Adds the vectors, then the matrices; bufferSize -1 for loose values.
void AddProgramParameters(ProgramParameterSet& params, const dynamic_array<SerializedMatrixParameter>& matrices,
    const dynamic_array<SerializedVectorParameter>& vectors, int32_t bufferIndex, int32_t structIndex, int32_t bufferSize,
    const core::string& bufferName, std::vector<int32_t>& usedPropertyNames, const KestrandBuildContext& build)
{
    for (const SerializedVectorParameter& p : vectors)
    {
        // A value that does not fit is skipped on its own. The rest of the buffer is still added
        // and the variant stays usable.
        if (FitsBuffer(p, VectorBytes(p), bufferSize, bufferName, build))
            AppendVectorValue(params, p.name.c_str(), p.index, p.arraySize, p.type, p.dim, bufferIndex, structIndex, &usedPropertyNames);
    }
    for (const SerializedMatrixParameter& p : matrices)
    {
        if (FitsBuffer(p, MatrixBytes(p), bufferSize, bufferName, build))
            AppendMatrixValue(params, p.name.c_str(), p.index, p.arraySize, p.type, p.rowCount, 4, bufferIndex, structIndex, &usedPropertyNames);
    }
}

// Appends the variant's constant buffers with their values and structs. Each value refers to its
// buffer by the index AppendConstantBuffer returned, so the buffer has to be added before its
// contents.
void AddConstantBuffers(ProgramParameterSet& params, const SerializedSubProgram& stored, int deviceType, std::vector<int32_t>& usedPropertyNames,
    const KestrandBuildContext& build)
{
    GfxDevice* device = GetGfxDeviceInstancePointer();
    for (const SerializedConstantBuffer& buffer : stored.constantBuffers)
    {
        // Rounds up to a multiple of 16, so 20 becomes 32 and 32 stays 32. A negative size counts
        // as 0.
        const int32_t size = (std::max(buffer.size, 0) + 15) & ~15;
        // Bindings are matched by name and the first match wins. A buffer without a binding keeps
        // -1.
        int32_t bindPoint = -1;
        for (const SerializedBufferBinding& binding : stored.constantBufferBindings)
        {
            if (binding.name == buffer.name)
            {
                bindPoint = binding.index;
                break;
            }
        }
        const int32_t index = AppendConstantBuffer(params, buffer.name.c_str(), size, bindPoint, BufferKind(buffer.name, buffer.size, deviceType, build));
        // Without a device the buffer is still recorded in the parameters and just this call is
        // skipped. The name is taken from the new record, which holds it in its converted form.
        if (device != nullptr)
            device->WriteConstantBuffer(params.constantBuffers[static_cast<size_t>(index)].name, nullptr, size, 0);
        AddProgramParameters(params, buffer.matrixParams, buffer.vectorParams, index, -1, size, buffer.name, usedPropertyNames, build);
        for (size_t j = 0; j < buffer.structParams.size(); ++j)
        {
            const SerializedStructParameter& member = buffer.structParams[j];
            const int32_t structIndex = AppendStructParameter(params, index, member.name.c_str(), member.index, member.structSize, member.arraySize);
            AddProgramParameters(params, member.matrixMembers, member.vectorMembers, index, structIndex, -1, buffer.name, usedPropertyNames, build);
        }
    }
}

// Metal program types number vertex inputs from 13; older data numbered them from 0.
void RenumberVertexInputs(SubProgram& variant, const ParserBindChannels& channels, const KestrandBuildContext& build)
{
    // Finds the lowest target, starting from 13. Targets 13 and 14 leave it at 13 and raise no
    // warning. Targets 2 and 0 lower it to 2 and then to 0, with one warning for each step.
    int32_t minimum = kMetalFirstVertexInput;
    for (const ShaderBindChannel& binding : channels.channels)
    {
        if (binding.target >= minimum)
            continue;
        char message[256];
        std::snprintf(message, sizeof(message),
            "Encountered vertex attr %d (expecting minimum to be %d). Assuming old AssetBundle and renumbering shader input bindings.",
            binding.target, kMetalFirstVertexInput);
        WarningStringObject(message, build.InstanceID());
        minimum = binding.target;
    }
    int32_t* inputs = variant.GetInputBindings();
    for (const ShaderBindChannel& binding : channels.channels)
    {
        // Slots count from the minimum found above, so targets 13 and 14 become 0 and 1, as do old
        // targets 0 and 1. A source outside the channel table or a slot above 15 is skipped, which
        // keeps the write inside the table.
        const int32_t slot = binding.target - minimum;
        if (binding.source >= 0 && binding.source < kShaderChannelCount && slot >= 0 && slot <= 15)
            inputs[binding.source] = slot;
    }
}
}

// Asks about the device type that shaders are chosen for. CreateSubProgram relies on this test for
// the stored record and for the type read from the program data.
bool CheckGpuProgramTypeSupported(int32_t gpuProgramType)
{
    return CheckGpuProgramSupport(static_cast<GraphicsApiKind>(GetRealDeviceTypeForShaders()), gpuProgramType) == kGpuProgramSupported;
}

// Returns one variant, or null if the device cannot use it. A record with a blob index is replaced
// by the record parsed from the owner's program data, and the method calls itself with that record
// and its code. The caller owns the result.
SubProgram* CreateSubProgram(const SerializedSubProgram& stored, const uint8_t* code, size_t codeSize, std::vector<int32_t>& usedPropertyNames,
    const KestrandBuildContext& build)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    // Tiers 0 to 2 must equal the active tier, so a tier 1 variant is dropped on a tier 2 device.
    // A higher value means the variant is not tied to a tier.
    if (stored.shaderHardwareTier <= 2 && stored.shaderHardwareTier != caps.activeTier)
        return nullptr;
    // Any required capability bit that the device lacks rejects the variant: requirements 6
    // against capabilities 2 leave bit 4, so it is dropped.
    if ((static_cast<uint32_t>(stored.shaderRequirements) & ~caps.shaderCaps) != 0)
        return nullptr;
    const int deviceType = GetRealDeviceTypeForShaders();
    if (stored.blobIndex != UINT32_MAX)
    {
        // Type 0 passes here because the record may leave the type to its program data. The type
        // read from the data below must then be nonzero and supported.
        if (stored.gpuProgramType != 0 && !CheckGpuProgramTypeSupported(stored.gpuProgramType))
            return nullptr;
        const uint8_t* entry = nullptr;
        size_t entryLength = 0;
        const dynamic_array<uint8_t>* data = build.owner != nullptr ? build.owner->programData : nullptr;
        if (data != nullptr && GetShaderProgramDataBlock(*data, stored.blobIndex, &entry, &entryLength))
        {
            // The type is read ahead of the full parse, so an entry for an unsupported program
            // type is dropped without parsing it and without a warning.
            const int32_t type = ReadProgramDataGpuProgramType(entry, entryLength);
            if (type == 0 || !CheckGpuProgramTypeSupported(type))
                return nullptr;
            ShaderErrors errors;
            ParsedProgramDataEntry parsed = ParseProgramDataEntry(entry, entry + entryLength, errors);
            // The parsed record passes through the same tier, requirement and type filters again.
            // Its code pointer leads into the owner's program data, so no copy is made on the way
            // to this call.
            if (parsed.subProgram != nullptr)
                return CreateSubProgram(*parsed.subProgram, entry + parsed.codeOffset, parsed.codeLength, usedPropertyNames, build);
            const core::string message = core::string("Failed to load GpuProgram from binary shader data in '") + build.MessageName() + "'.";
            WarningStringObject(message.c_str(), build.InstanceID());
        }
        else if (deviceType != kShaderNullDeviceType)
        {
            const core::string message = core::string("Failed to find expected binary shader data in '") + build.MessageName() + "'.";
            WarningStringObject(message.c_str(), build.InstanceID());
        }
    }
    // Reached by a record without a blob index and by one whose program data could not be found or
    // parsed. The latter goes on with the record's own type and the code that was passed in.
    if (!CheckGpuProgramTypeSupported(stored.gpuProgramType))
        return nullptr;

    // From here on the variant is owned by this method, so a return of null has to delete it
    // first.
    SubProgram* variant = ORVAN_NEW(SubProgram, kMemShader, build.MessageName(), stored.gpuProgramType, code, codeSize, &usedPropertyNames,
        stored.keywords);
    if (deviceType == 13)
    {
        // On this device type a variant is known to be usable only once its GPU program exists, so
        // it is made now instead of being left for later.
        variant->EnsureGpuProgram();
        if (!IsShaderVariantUsable(*variant))
        {
            ORVAN_DELETE(variant, kMemShader);
            return nullptr;
        }
    }
    if (stored.gpuProgramType >= 23 && stored.gpuProgramType <= 25 && !stored.channels.channels.empty())
        RenumberVertexInputs(*variant, stored.channels, build);
    // A mask of -1 means that none has been set so far, and one set earlier is kept. For the four
    // device types listed the mask is worked out from the bound channels; the others take the
    // stored source map.
    if (variant->GetChannelMask() == -1)
    {
        const bool boundOnly = deviceType == 2 || deviceType == 14 || deviceType == 19 || deviceType == 23;
        variant->SetChannelMask(boundOnly ? static_cast<int32_t>(stored.channels.GetBoundSourceMask()) : stored.channels.sourceMap);
    }

    ProgramParameterSet& params = variant->GetParameters();
    static const core::string kNoBuffer;
    // Loose values belong to no buffer and no struct, hence the three -1 arguments. The last of
    // them also switches off the bounds check in FitsBuffer.
    AddProgramParameters(params, stored.matrixParams, stored.vectorParams, -1, -1, -1, kNoBuffer, usedPropertyNames, build);
    AddConstantBuffers(params, stored, deviceType, usedPropertyNames, build);
    for (const SerializedTextureParameter& texture : stored.textureParams)
        AppendTextureBinding(params, texture.name.c_str(), texture.index, texture.samplerIndex, texture.multiSampled, texture.dim, &usedPropertyNames);
    // The count is taken from the finished list rather than the stored one. Using exactly the
    // supported number is allowed; one more drops the variant.
    if (static_cast<int64_t>(params.textures.size()) > caps.maxTextureUnits)
    {
        PostLimitWarningOnce("Shader '%s' uses %d texture parameters, more than the %d supported by the current graphics device.", build,
            params.textures.size(), caps.maxTextureUnits);
        ORVAN_DELETE(variant, kMemShader);
        return nullptr;
    }
    for (const SerializedUAVParameter& uav : stored.uavParams)
        AppendRandomWriteTarget(params, uav.name.c_str(), uav.index, uav.originalIndex, &usedPropertyNames);
    if (static_cast<int64_t>(params.randomWriteTargets.size()) > caps.maxRandomWriteTargets)
    {
        PostLimitWarningOnce("Shader '%s' uses %d random write textures, more than the %d supported by the current graphics device.", build,
            params.randomWriteTargets.size(), caps.maxRandomWriteTargets);
        ORVAN_DELETE(variant, kMemShader);
        return nullptr;
    }
    // Low half the sampler state, high half its bind point.
    for (const SerializedSamplerParameter& sampler : stored.samplers)
        params.samplers.push_back((static_cast<uint64_t>(static_cast<uint32_t>(sampler.bindPoint)) << 32) | sampler.sampler);
    for (const SerializedBufferBinding& buffer : stored.bufferParams)
        AppendBufferBinding(params, buffer.name.c_str(), buffer.index, &usedPropertyNames);
    // Runs last, when the values, buffers, textures, random write targets and samplers are all in
    // the record. Anything appended after it would miss this step.
    FinalizeGpuProgramParameters(params);
    return variant;
}
