/*
 * Builds a program's parameter lists and turns them, with current property values, into a byte
 * stream for the device. The Append functions collect parameters; FinalizeGpuProgramParameters
 * must then sort them, because stream headers name a value by its sorted position.
 * PackProgramParameterValues writes every parameter, while WriteGpuProgramParameters writes just
 * what one sheet overrides. Both use the same section order: program values, one group per
 * constant buffer, textures, buffers, samplers. The Apply functions read the texture and sampler
 * sections back and bind them to a stage.
 */
#include "Runtime/GfxDevice/ProgramParameters.h"

#include <algorithm>
#include <cstring>

#include "Runtime/GfxDevice/BuiltinParamNames.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceServices.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
// Indexed by ProgramValueKind, and equal to kPackedElementBytes, by which WalkPackedValueGroup
// steps through the same stream.
constexpr uint32_t kElementSize[3] = {4, 16, 64};

int32_t MakeName(const char* text, std::vector<int32_t>* nameList)
{
    auto lookup = GetGfxDeviceServices().lookupPropertyName;
    const int32_t name = (lookup != nullptr && text != nullptr) ? lookup(text) : -1;
    const bool untagged = (static_cast<uint32_t>(name) & kBuiltinTagMask) == 0;
    // Names with a built-in tag stay off the list. -1 has all bits set and would look tagged, so
    // it is tested separately and still gets an entry.
    if (nameList != nullptr && (untagged || name == -1))
        nameList->push_back(name);
    return name;
}

// A negative index selects the program's own values; an index past the last constant buffer gives
// null, and AddValue then drops the value.
std::vector<ProgramValueParam>* ValueList(ProgramParameterSet& params, int32_t bufferIndex)
{
    if (bufferIndex < 0)
        return &params.values;
    if (static_cast<size_t>(bufferIndex) >= params.constantBuffers.size())
        return nullptr;
    return &params.constantBuffers[bufferIndex].values;
}

StructParameter* StructAt(ProgramParameterSet& params, int32_t bufferIndex, int32_t structIndex)
{
    if (bufferIndex < 0 || static_cast<size_t>(bufferIndex) >= params.constantBuffers.size())
        return nullptr;
    std::vector<StructParameter>& structs = params.constantBuffers[bufferIndex].structs;
    // A negative index becomes a huge size_t in the cast, so this one comparison rejects it too.
    return static_cast<size_t>(structIndex) < structs.size() ? &structs[structIndex] : nullptr;
}

void AddValue(ProgramParameterSet& params, const ProgramValueParam& value, int32_t bufferIndex, int32_t structIndex)
{
    if (structIndex >= 0)
    {
        if (StructParameter* owner = StructAt(params, bufferIndex, structIndex))
            owner->members.push_back({value.name, value.index, value.typeCode, value.rows, value.columns});
        // Returns even when no struct was found, so a member with a bad index is dropped and does
        // not end up among the plain values.
        return;
    }
    if (std::vector<ProgramValueParam>* list = ValueList(params, bufferIndex))
        list->push_back(value);
}

// Derives the kind from the position alone, which holds only for a list sorted by SortValueList
// and for the counts taken from it.
ProgramValueKind KindAt(uint32_t i, uint32_t floatCount, uint32_t vectorCount)
{
    if (i < floatCount)
        return kProgramValueFloat;
    return i < floatCount + vectorCount ? kProgramValueVector : kProgramValueMatrix;
}

// Sorts by (rows, columns, matrix flag) and answers the float, vector and matrix counts.
void SortValueList(std::vector<ProgramValueParam>& list, uint32_t& floats, uint32_t& vectors, uint32_t& matrices)
{
    // Scalars and vectors have one row, so ordering by rows puts them ahead of matrices with
    // several rows, and ordering by columns puts scalars first. Two scalars, a four-component
    // vector and a 4 x 4 matrix, in whatever order they were added, give the counts 2, 1 and 1.
    // Entries that compare equal may change places, so positions are settled only after this sort.
    std::sort(list.begin(), list.end(), [](const ProgramValueParam& a, const ProgramValueParam& b) {
        if (a.rows != b.rows)
            return a.rows < b.rows;
        if (a.columns != b.columns)
            return a.columns < b.columns;
        return !a.isMatrix && b.isMatrix;
    });
    size_t i = 0;
    while (i < list.size() && list[i].columns == 1 && !list[i].isMatrix)
        ++i;
    floats = static_cast<uint32_t>(i);
    while (i < list.size() && !list[i].isMatrix)
        ++i;
    vectors = static_cast<uint32_t>(i) - floats;
    matrices = static_cast<uint32_t>(list.size() - i);
}

uint32_t GroupSize(const std::vector<ProgramValueParam>& list, uint32_t floats, uint32_t vectors)
{
    // Starts with the 4 bytes of the end mark. A float and a vector array of 3 add (4 + 4) and (4
    // + 48), which makes 64 in all.
    uint32_t size = 4;
    for (uint32_t i = 0; i < list.size(); ++i)
        size += 4 + kElementSize[KindAt(i, floats, vectors)] * static_cast<uint32_t>(std::max(1, list[i].arraySize));
    return size;
}

void AppendBytes(dynamic_array<uint8_t>& output, const void* data, size_t size)
{
    // Works with an offset, since the resize may move the storage; the data pointer is taken
    // afterwards.
    const size_t at = output.size();
    output.resize_uninitialized(at + size);
    std::memcpy(output.data() + at, data, size);
}

void AppendU32(dynamic_array<uint8_t>& output, uint32_t value) { AppendBytes(output, &value, sizeof(value)); }

void AppendZeros(dynamic_array<uint8_t>& output, size_t size)
{
    const size_t at = output.size();
    output.resize_uninitialized(at + size);
    std::memset(output.data() + at, 0, size);
}

// The values of a tagged built-in name in the device's block, and how many elements it has.
const void* FindBuiltinValues(const BuiltinShaderParams* builtins, int32_t name, ProgramValueKind kind, int32_t* outCount)
{
    // -1 must be ruled out first, because all its tag bits are set.
    if (builtins == nullptr || name == -1)
        return nullptr;
    const uint32_t tag = static_cast<uint32_t>(name) & kBuiltinTagMask;
    const int32_t index = static_cast<int32_t>(static_cast<uint32_t>(name) & ~kBuiltinTagMask);
    // The vector block serves floats as well as vectors, while matrices need their own tag. The
    // element count is cut off at the end of the block, so a caller can read that many elements
    // without running past it.
    if (tag == kBuiltinVectorTag && kind != kProgramValueMatrix && index < BuiltinShaderParams::kVectorCount)
    {
        *outCount = std::min(std::max(1, GetBuiltinVectorArraySize(index)), BuiltinShaderParams::kVectorCount - index);
        return &builtins->vectors[index];
    }
    if (tag == kBuiltinMatrixTag && kind == kProgramValueMatrix && index < BuiltinShaderParams::kMatrixCount)
    {
        *outCount = std::min(std::max(1, GetBuiltinMatrixArraySize(index)), BuiltinShaderParams::kMatrixCount - index);
        return &builtins->matrices[index];
    }
    return nullptr;
}

// Built-in vectors are 16 bytes per element whatever the parameter's kind.
uint32_t SourceStride(bool fromBuiltins, ProgramValueKind kind)
{
    if (fromBuiltins)
        return kind == kProgramValueMatrix ? 64 : 16;
    return kElementSize[kind];
}

// The counter grows by the declared element count for values and by 1 for a texture or a buffer.
void RecordPatch(ProgramPatchLists& patches, ProgramPatchKind kind, const ProgramPatchRecord& record, uint64_t weight)
{
    patches.records[kind].push_back(record);
    patches.counters[kind] += weight;
}

void PackValueGroup(const std::vector<ProgramValueParam>& list, uint32_t floats, uint32_t vectors, const ProgramPackInputs& inputs,
    dynamic_array<uint8_t>& output)
{
    for (uint32_t i = 0; i < list.size(); ++i)
    {
        const ProgramValueParam& param = list[i];
        const ProgramValueKind kind = KindAt(i, floats, vectors);
        const uint32_t elementSize = kElementSize[kind];
        const int32_t count = std::max(1, param.arraySize);
        int32_t available = 0;
        const void* values = nullptr;
        const ProgramPropertySource* owner = nullptr;
        bool fromBuiltins = false;
        // A parameter without a usable name skips the lookup and is written as zeros.
        if (param.name != -1)
        {
            // The sheet comes before the globals, and the device's built-ins are asked only when
            // neither has the value. The owner is remembered to decide below whether a patch
            // record is needed.
            for (const ProgramPropertySource* source : {inputs.sheet, inputs.globals})
            {
                if (values == nullptr && source != nullptr)
                {
                    values = source->FindValues(param.name, kind, &available);
                    owner = values != nullptr ? source : nullptr;
                }
            }
            if (values == nullptr)
            {
                values = FindBuiltinValues(inputs.builtins, param.name, kind, &available);
                fromBuiltins = values != nullptr;
            }
        }
        if (values == nullptr)
            available = 0;
        available = std::min(available, count);
        // The header carries the declared count, not the available one, so the payload has a fixed
        // size whatever was found. Sorted position 2 with an array size of 3 gives 0x00030002.
        AppendU32(output, (static_cast<uint32_t>(count) << 16) | (i & 0xFFFFu));
        // Values from the sheet get no record; those from the globals or the built-ins do, and so
        // does a value found nowhere, with location -1.
        if (inputs.patches != nullptr && (owner == nullptr || owner != inputs.sheet))
        {
            int32_t location = -1;
            if (fromBuiltins)
                location = static_cast<int32_t>(static_cast<uint32_t>(param.name) & ~kBuiltinTagMask);
            else if (owner != nullptr)
                location = owner->ValueLocation(values);
            // The header is already written, so the recorded position is that of the first payload
            // byte, plus the bias given by the caller. The cast relies on the value kinds and the
            // first patch kinds sharing their numbers.
            RecordPatch(*inputs.patches, static_cast<ProgramPatchKind>(kind),
                {output.size() + inputs.positionBias, param.name, location, 0, 0, static_cast<uint16_t>(available), static_cast<uint16_t>(count)},
                static_cast<uint64_t>(count));
        }
        const uint32_t stride = SourceStride(fromBuiltins, kind);
        // Steps by the source's stride but copies the parameter's element size, so a float fed
        // from a built-in vector takes the first 4 of every 16 bytes.
        for (int32_t e = 0; e < available; ++e)
            AppendBytes(output, static_cast<const uint8_t*>(values) + static_cast<size_t>(e) * stride, elementSize);
        // Fills the rest of the declared array: a vector array of 4 with 2 values held copies 32
        // bytes and clears 32.
        AppendZeros(output, static_cast<size_t>(count - available) * elementSize);
    }
    AppendU32(output, kPackedGroupEnd);
}

// Gives 0 when the caller supplied no default callback.
TextureID DefaultTexture(const ProgramPackInputs& inputs, int32_t dimension)
{
    return inputs.defaultTexture != nullptr ? inputs.defaultTexture(dimension) : 0;
}

// A wanted value of 1 accepts a texture of any dimension.
bool DimensionMatches(int32_t wanted, int32_t actual) { return wanted == 1 || wanted == actual; }

// The device's built-in texture of a tagged texture name, when it holds a texture of the wanted
// dimension.
bool FindBuiltinTextureEntry(const BuiltinShaderParams* builtins, int32_t name, int32_t wanted, TextureID* outTexture,
    int32_t* outDimension, bool* outMultisampled)
{
    if (builtins == nullptr || name == -1 || (static_cast<uint32_t>(name) & kBuiltinTagMask) != kBuiltinTextureTag)
        return false;
    const uint32_t index = static_cast<uint32_t>(name) & ~kBuiltinTagMask;
    if (index >= static_cast<uint32_t>(BuiltinShaderParams::kTexEnvCount))
        return false;
    // An entry is {texture id, dimension, declared dimension, depth, multisampled, default name}.
    const uint32_t* entry = builtins->texEnvs[index];
    // The outputs are written only after this test, so a failed lookup leaves the caller's values
    // alone.
    if (entry[0] == 0 || !DimensionMatches(wanted, static_cast<int32_t>(entry[1])))
        return false;
    *outTexture = entry[0];
    *outDimension = static_cast<int32_t>(entry[1]);
    *outMultisampled = entry[4] != 0;
    return true;
}
}

void AppendVectorValue(ProgramParameterSet& params, const char* name, int32_t index, int32_t arraySize, int32_t typeCode, int32_t components,
    int32_t bufferIndex, int32_t structIndex, std::vector<int32_t>* nameList)
{
    ProgramValueParam value;
    value.name = MakeName(name, nameList);
    value.index = index;
    value.arraySize = arraySize;
    value.typeCode = typeCode;
    // One row and no matrix flag is what SortValueList relies on to place the value among the
    // floats or vectors.
    value.rows = 1;
    value.columns = static_cast<uint8_t>(components);
    AddValue(params, value, bufferIndex, structIndex);
}

void AppendMatrixValue(ProgramParameterSet& params, const char* name, int32_t index, int32_t arraySize, int32_t typeCode, int32_t rows,
    int32_t columns, int32_t bufferIndex, int32_t structIndex, std::vector<int32_t>* nameList, uint32_t flags)
{
    ProgramValueParam value;
    value.name = MakeName(name, nameList);
    value.index = index;
    value.arraySize = arraySize;
    value.typeCode = typeCode;
    value.rows = static_cast<uint8_t>(rows);
    value.columns = static_cast<uint8_t>(columns);
    value.isMatrix = true;
    int32_t slot = -1;
    // Struct members never take a slot. Otherwise the slot is found by the text of the name and
    // stores where the matrix goes; slots above 1 are also added to the value list below.
    if (structIndex < 0 && FindBuiltinObjectMatrix(name, &slot))
    {
        BuiltinMatrixSlot& target = params.builtinMatrices[slot];
        target.index = index;
        target.rows = static_cast<uint16_t>(rows);
        target.columns = static_cast<uint16_t>(columns);
        // The identity is read from the buffer now, so the constant buffer must be appended before
        // its matrices; without a valid buffer it is 0.
        target.constantBuffer = (bufferIndex >= 0 && static_cast<size_t>(bufferIndex) < params.constantBuffers.size())
            ? params.constantBuffers[bufferIndex].Identity()
            : 0;
        // Keeps bit 1 of the flags: 2 gives 1, while 1 gives 0.
        target.flag = static_cast<uint8_t>((flags >> 1) & 1u);
        // The device sets the object-to-world pair per draw from the slot.
        if (slot <= 1)
            return;
    }
    AddValue(params, value, bufferIndex, structIndex);
}

void AppendTextureBinding(ProgramParameterSet& params, const char* name, int32_t index, int32_t samplerIndex, bool multisampled, int32_t dimension,
    std::vector<int32_t>* nameList)
{
    params.textures.push_back({MakeName(name, nameList), index, samplerIndex, static_cast<uint8_t>(multisampled ? 1 : 0), dimension});
}

void AppendRandomWriteTarget(ProgramParameterSet& params, const char* name, int32_t index, int32_t originalIndex, std::vector<int32_t>* nameList)
{
    params.randomWriteTargets.push_back({MakeName(name, nameList), index, originalIndex});
}

void AppendBufferBinding(ProgramParameterSet& params, const char* name, int32_t index, std::vector<int32_t>* nameList)
{
    params.buffers.push_back({MakeName(name, nameList), index, -1, -1});
}

// Returns the index that the other Append functions take as bufferIndex. The null list keeps the
// buffer's own name out of the caller's name list.
int32_t AppendConstantBuffer(ProgramParameterSet& params, const char* name, int32_t size, int32_t bindPoint, ConstantBufferKind kind)
{
    ProgramConstantBufferInfo buffer;
    buffer.name = MakeName(name, nullptr);
    // Rounds up to a multiple of 16, so 20 becomes 32 and 32 stays as it is.
    buffer.size = (size + 15) / 16 * 16;
    buffer.bindPoint = bindPoint;
    buffer.kind = kind;
    params.constantBuffers.push_back(std::move(buffer));
    return static_cast<int32_t>(params.constantBuffers.size() - 1);
}

int32_t AppendStructParameter(ProgramParameterSet& params, int32_t bufferIndex, const char* name, int32_t index, int32_t structSize, int32_t arraySize)
{
    // Structs exist only inside constant buffers, so a negative buffer index is refused here,
    // unlike for plain values.
    if (bufferIndex < 0 || static_cast<size_t>(bufferIndex) >= params.constantBuffers.size())
        return -1;
    std::vector<StructParameter>& structs = params.constantBuffers[bufferIndex].structs;
    StructParameter parameter;
    parameter.name = MakeName(name, nullptr);
    parameter.index = index;
    parameter.structSize = structSize;
    parameter.arraySize = arraySize;
    structs.push_back(std::move(parameter));
    return static_cast<int32_t>(structs.size() - 1);
}

// Has to run after the last Append call and before packing: it fixes the order and the counts that
// KindAt uses. Adding a value later would leave both out of date.
void FinalizeGpuProgramParameters(ProgramParameterSet& params)
{
    SortValueList(params.values, params.floatCount, params.vectorCount, params.matrixCount);
    uint32_t size = GroupSize(params.values, params.floatCount, params.vectorCount);
    for (ProgramConstantBufferInfo& buffer : params.constantBuffers)
    {
        SortValueList(buffer.values, buffer.floatCount, buffer.vectorCount, buffer.matrixCount);
        // Kinds other than ordinary are packed as a bare end mark, hence 4 bytes.
        size += (buffer.kind == kConstantBufferOrdinary) ? GroupSize(buffer.values, buffer.floatCount, buffer.vectorCount) : 4;
    }
    size += 4 + 16 * static_cast<uint32_t>(params.textures.size());
    // Allows 20 bytes per buffer where the packer writes 12 (a 4-byte index and an 8-byte handle),
    // so packedSize is an upper limit for the reservation and not the exact stream length.
    size += 20 * static_cast<uint32_t>(params.buffers.size());
    size += 4 + 8 * static_cast<uint32_t>(params.samplers.size());
    size += 4;
    params.packedSize = size;
}

// Appends to whatever the output already holds. outFallback may be null and is only ever set to
// true, so the caller has to clear it first.
void PackProgramParameterValues(const ProgramParameterSet& params, const ProgramPackInputs& inputs, dynamic_array<uint8_t>& output, bool* outFallback)
{
    output.reserve(output.size() + params.packedSize);
    PackValueGroup(params.values, params.floatCount, params.vectorCount, inputs, output);
    // Each constant buffer gets a group even when it is empty, because groups are told apart only
    // by their order in the stream.
    for (const ProgramConstantBufferInfo& buffer : params.constantBuffers)
    {
        if (buffer.kind == kConstantBufferOrdinary)
            PackValueGroup(buffer.values, buffer.floatCount, buffer.vectorCount, inputs, output);
        else
            AppendU32(output, kPackedGroupEnd);
    }

    AppendU32(output, static_cast<uint32_t>(params.textures.size()));
    for (const TextureParameter& parameter : params.textures)
    {
        TextureID texture = 0;
        int32_t dimension = 0;
        bool multisampled = false;
        const ProgramPropertySource* owner = nullptr;
        // A built-in name reads the device's entry; so does a sheet property without a fitting
        // texture whose default names a built-in texture.
        bool found = FindBuiltinTextureEntry(inputs.builtins, parameter.name, parameter.dimension, &texture, &dimension, &multisampled);
        // A value other than -1 means the texture comes from the device's entry; the patch record
        // then carries this name in place of the parameter's.
        int32_t builtinName = found ? parameter.name : -1;
        for (const ProgramPropertySource* source : {inputs.sheet, inputs.globals})
        {
            // Once something fits, later sources are not asked. A source whose texture is 0 or of
            // the wrong dimension may still name a built-in default, and if that fails too, the
            // search moves on from the sheet to the globals.
            if (!found && source != nullptr && source->FindTexture(parameter.name, &texture, &dimension, &multisampled))
            {
                found = texture != 0 && DimensionMatches(parameter.dimension, dimension);
                owner = found ? source : nullptr;
                const int32_t defaultName = found ? -1 : source->FindTextureDefaultName(parameter.name);
                if (!found && FindBuiltinTextureEntry(inputs.builtins, defaultName, parameter.dimension, &texture, &dimension, &multisampled))
                {
                    found = true;
                    builtinName = defaultName;
                }
            }
        }
        // The name test is needed as well as the owner test: for a built-in the owner is null,
        // which would equal the sheet when no sheet is given. The record is made before the
        // binding is appended, so its position is the start of the binding.
        if (found && (builtinName != -1 || owner != inputs.sheet) && inputs.patches != nullptr)
        {
            RecordPatch(*inputs.patches, kPatchTexture,
                {output.size() + inputs.positionBias, builtinName != -1 ? builtinName : parameter.name, -1,
                    static_cast<uint32_t>(parameter.index), static_cast<uint32_t>(parameter.samplerIndex), 1, 1},
                1);
        }
        GfxTextureBinding binding = {parameter.index, parameter.samplerIndex, parameter.multisampled, texture};
        if (!found)
        {
            // The binding is written even when nothing was found, which keeps the number of
            // bindings equal to the count written ahead of them.
            binding.textureID = DefaultTexture(inputs, parameter.dimension);
            if (outFallback != nullptr)
                *outFallback = true;
        }
        else if (multisampled != (parameter.multisampled != 0))
        {
            DebugStringToFile(multisampled
                    ? "A multisampled texture being bound to a non-multisampled sampler. Disabling in order to avoid undefined behavior. Please use Texture2DMS in the shader."
                    : "A non-multisampled texture being bound to a multisampled sampler. Disabling in order to avoid undefined behavior. Please enable the bindMS flag on the texture.",
                "", 0, kError);
            // A multisample mismatch replaces the texture with the default but does not set
            // outFallback.
            binding.textureID = DefaultTexture(inputs, parameter.dimension);
        }
        AppendBytes(output, &binding, sizeof(binding));
    }

    for (uint32_t j = 0; j < params.buffers.size(); ++j)
    {
        uint64_t handle = 0;
        bool fromSheet = false;
        for (const ProgramPropertySource* source : {inputs.sheet, inputs.globals})
        {
            uint64_t candidate = 0;
            // A handle of 0 counts as not found, so the globals can still supply one after the
            // sheet has answered with 0.
            if (handle == 0 && source != nullptr && source->FindBuffer(params.buffers[j].name, &candidate))
            {
                handle = candidate;
                fromSheet = handle != 0 && source == inputs.sheet;
            }
        }
        AppendU32(output, j);
        // Recorded between the index and the handle, so the position points at the handle. A
        // buffer found nowhere is recorded too and written as 0.
        if (!fromSheet && inputs.patches != nullptr)
            RecordPatch(*inputs.patches, kPatchBuffer, {output.size() + inputs.positionBias, params.buffers[j].name, -1, 0, 0, 1, 1}, 1);
        AppendBytes(output, &handle, sizeof(handle));
    }
    // The buffer section has no count, so this mark is what ends it.
    AppendU32(output, kPackedBuffersEnd);

    AppendU32(output, static_cast<uint32_t>(params.samplers.size()));
    if (!params.samplers.empty())
        AppendBytes(output, params.samplers.data(), params.samplers.size() * sizeof(uint64_t));
}

namespace
{
// Writes only what the sheet holds, so absent parameters leave no trace and nothing is padded. The
// position in the header still counts skipped entries, which keeps it valid as an index into the
// sorted list.
void WriteOverrideGroup(const std::vector<ProgramValueParam>& list, uint32_t floats, uint32_t vectors, const ProgramPropertySource& sheet,
    dynamic_array<uint8_t>& output)
{
    for (uint32_t i = 0; i < list.size(); ++i)
    {
        const ProgramValueKind kind = KindAt(i, floats, vectors);
        int32_t held = 0;
        const void* values = list[i].name != -1 ? sheet.FindValues(list[i].name, kind, &held) : nullptr;
        if (values == nullptr || held <= 0)
            continue;
        // Here the header has the count actually written: a vector array of 4 with 2 values held
        // gives a count of 2 and 32 bytes.
        const int32_t count = std::min(held, std::max(1, list[i].arraySize));
        AppendU32(output, (static_cast<uint32_t>(count) << 16) | (i & 0xFFFFu));
        AppendBytes(output, values, static_cast<size_t>(count) * kElementSize[kind]);
    }
    AppendU32(output, kPackedGroupEnd);
}
}

void WriteGpuProgramParameters(const ProgramParameterSet& params, const ProgramPropertySource& sheet, dynamic_array<uint8_t>& output)
{
    WriteOverrideGroup(params.values, params.floatCount, params.vectorCount, sheet, output);
    for (const ProgramConstantBufferInfo& buffer : params.constantBuffers)
    {
        // Engine buffers take no overrides from a sheet but still need their empty group to keep
        // the later ones in place.
        if (buffer.kind == kConstantBufferEngine)
            AppendU32(output, kPackedGroupEnd);
        else
            WriteOverrideGroup(buffer.values, buffer.floatCount, buffer.vectorCount, sheet, output);
    }

    // The number of fitting textures is not known yet, so a zero is written and replaced after the
    // loop. An offset is kept because appending may move the storage.
    const size_t countAt = output.size();
    AppendU32(output, 0);
    uint32_t written = 0;
    for (const TextureParameter& parameter : params.textures)
    {
        TextureID texture = 0;
        int32_t dimension = 0;
        bool multisampled = false;
        if (!sheet.FindTexture(parameter.name, &texture, &dimension, &multisampled) || texture == 0 || !DimensionMatches(parameter.dimension, dimension))
            continue;
        const GfxTextureBinding binding = {parameter.index, parameter.samplerIndex, parameter.multisampled, texture};
        AppendBytes(output, &binding, sizeof(binding));
        ++written;
    }
    std::memcpy(output.data() + countAt, &written, sizeof(written));

    for (uint32_t j = 0; j < params.buffers.size(); ++j)
    {
        uint64_t handle = 0;
        if (!sheet.FindBuffer(params.buffers[j].name, &handle))
            continue;
        AppendU32(output, j);
        AppendBytes(output, &handle, sizeof(handle));
    }
    AppendU32(output, kPackedBuffersEnd);
    // An override stream has no samplers, but the section's count is still written so that the
    // layout stays complete.
    AppendU32(output, 0);
}

// Expects `section` at the texture count and returns the position behind the last binding, where
// the buffer list begins. The bindings are passed on in place, so the stream must stay valid
// during the call. No end is passed in, so the section must be complete.
const uint8_t* ApplyPackedTextures(const uint8_t* section, GfxDevice& device, int stage)
{
    uint32_t count = 0;
    std::memcpy(&count, section, sizeof(count));
    section += sizeof(count);
    if (count != 0)
        device.BindStageTextures(stage, static_cast<int>(count), reinterpret_cast<const GfxTextureBinding*>(section));
    return section + static_cast<size_t>(count) * sizeof(GfxTextureBinding);
}

// Expects `section` at the sampler count, so the buffer list between textures and samplers must be
// stepped over first. Entries take 8 bytes each: a count of 3 moves the returned position on by 4
// + 24 = 28 bytes, and a count of 0 binds nothing and moves it by 4.
const uint8_t* ApplyPackedSamplers(const uint8_t* section, GfxDevice& device, int stage)
{
    uint32_t count = 0;
    std::memcpy(&count, section, sizeof(count));
    section += sizeof(count);
    if (count != 0)
        device.BindStageBuffers(stage, static_cast<int>(count), reinterpret_cast<void* const*>(const_cast<uint8_t*>(section)));
    return section + static_cast<size_t>(count) * sizeof(uint64_t);
}
