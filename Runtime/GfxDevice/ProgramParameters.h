#pragma once
// What a GPU program variant reads (loose values, constant buffers, textures, buffers, random-write
// targets, samplers), and the packed parameter values written for it before a draw. The packed
// block is, in order: the loose value group, one group per constant buffer, the texture section,
// the buffer section and the sampler section. A value group is a run of (count << 16 | i) headers
// each followed by count elements of 4, 16 or 64 bytes, ended by 0xFFFF.
#include <cstdint>
#include <vector>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/GfxDevice/GfxDeviceResources.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class GfxDevice;
struct BuiltinShaderParams;

constexpr uint32_t kPackedGroupEnd = 0xFFFF;
constexpr uint32_t kPackedBuffersEnd = 0xFFFFFFFFu;
constexpr int kBuiltinMatrixSlotCount = 6;

struct ProgramValueParam
{
    int32_t name = -1;
    int32_t index = 0;
    int32_t arraySize = 0;
    int32_t typeCode = 0;
    uint8_t rows = 1;
    uint8_t columns = 1;
    bool isMatrix = false;
};

struct ProgramStructMember
{
    int32_t name = -1;
    int32_t index = 0;
    int32_t typeCode = 0;
    uint8_t rows = 1;
    uint8_t columns = 1;
};

struct StructParameter
{
    int32_t name = -1;
    int32_t index = 0;
    int32_t structSize = 0;
    int32_t arraySize = 0;
    std::vector<ProgramStructMember> members;
};

enum ConstantBufferKind : int32_t
{
    kConstantBufferOrdinary = 0,
    kConstantBufferInstancing = 1,
    kConstantBufferEngine = 2,
};

struct ProgramConstantBufferInfo
{
    int32_t name = -1;
    std::vector<ProgramValueParam> values;
    std::vector<StructParameter> structs;
    int32_t size = 0;
    int32_t bindPoint = -1;
    int32_t kind = kConstantBufferOrdinary;
    uint32_t floatCount = 0;
    uint32_t vectorCount = 0;
    uint32_t matrixCount = 0;

    // How the device knows the buffer: (size << 32 | name).
    uint64_t Identity() const { return (static_cast<uint64_t>(static_cast<uint32_t>(size)) << 32) | static_cast<uint32_t>(name); }
};

struct TextureParameter
{
    int32_t name = -1;
    int32_t index = 0;
    int32_t samplerIndex = -1;
    uint8_t multisampled = 0;
    int32_t dimension = 0;
};

struct UAVParameter
{
    int32_t name = -1;
    int32_t index = 0;
    int32_t originalIndex = 0;
};

struct ProgramBufferParam
{
    int32_t name = -1;
    int32_t index = 0;
    int32_t extraA = -1;
    int32_t extraB = -1;
};

struct BuiltinMatrixSlot
{
    int32_t index = -1;
    uint16_t rows = 0;
    uint16_t columns = 0;
    uint64_t constantBuffer = 0;
    uint8_t flag = 0;
};

class ProgramParameterSet
{
public:
    uint32_t floatCount = 0;
    uint32_t vectorCount = 0;
    uint32_t matrixCount = 0;
    uint32_t packedSize = 0;
    std::vector<ProgramValueParam> values;
    std::vector<TextureParameter> textures;
    std::vector<UAVParameter> randomWriteTargets;
    std::vector<ProgramBufferParam> buffers;
    std::vector<uint64_t> samplers;
    std::vector<ProgramConstantBufferInfo> constantBuffers;
    BuiltinMatrixSlot builtinMatrices[kBuiltinMatrixSlotCount];
};

// Adds made while a program's description is read. Names are made from their text through the
// device services' property-name lookup; an untagged name (or -1) is also appended to nameList
// when one is given. bufferIndex -1 adds a loose value; structIndex -1 a plain value.
void AppendVectorValue(ProgramParameterSet& params, const char* name, int32_t index, int32_t arraySize, int32_t typeCode, int32_t components,
    int32_t bufferIndex, int32_t structIndex, std::vector<int32_t>* nameList);
// A matrix named in the per-draw matrix table fills its built-in slot (with bit 1 of flags); the
// object-to-world pair goes nowhere else.
void AppendMatrixValue(ProgramParameterSet& params, const char* name, int32_t index, int32_t arraySize, int32_t typeCode, int32_t rows,
    int32_t columns, int32_t bufferIndex, int32_t structIndex, std::vector<int32_t>* nameList, uint32_t flags = 0);
void AppendTextureBinding(ProgramParameterSet& params, const char* name, int32_t index, int32_t samplerIndex, bool multisampled, int32_t dimension,
    std::vector<int32_t>* nameList);
void AppendRandomWriteTarget(ProgramParameterSet& params, const char* name, int32_t index, int32_t originalIndex, std::vector<int32_t>* nameList);
void AppendBufferBinding(ProgramParameterSet& params, const char* name, int32_t index, std::vector<int32_t>* nameList);
// A constant buffer (size rounded up to 16) and a struct array inside one; both return their index.
int32_t AppendConstantBuffer(ProgramParameterSet& params, const char* name, int32_t size, int32_t bindPoint, ConstantBufferKind kind);
int32_t AppendStructParameter(ProgramParameterSet& params, int32_t bufferIndex, const char* name, int32_t index, int32_t structSize, int32_t arraySize);

// Sorts each value list, splits it into floats, vectors and matrices and computes the packed size.
void FinalizeGpuProgramParameters(ProgramParameterSet& params);

enum ProgramValueKind : int32_t
{
    kProgramValueFloat = 0,
    kProgramValueVector = 1,
    kProgramValueMatrix = 2,
};

// The property values the writers read: a property sheet, or the global sheet.
class ProgramPropertySource
{
public:
    virtual ~ProgramPropertySource() = default;
    // The stored elements (4, 16 or 64 bytes each, by kind) and their count; null when absent.
    virtual const void* FindValues(int32_t name, ProgramValueKind kind, int32_t* outCount) const = 0;
    // False when the sheet has no texture of that name.
    virtual bool FindTexture(int32_t name, TextureID* outTexture, int32_t* outDimension, bool* outMultisampled) const = 0;
    // The name of the built-in texture ("white", "bump", ...) a texture property of the sheet stands
    // for while it holds no fitting texture; -1 when it names none or the sheet lacks the property.
    virtual int32_t FindTextureDefaultName(int32_t name) const
    {
        (void)name;
        return -1;
    }
    // False when the sheet has no buffer of that name.
    virtual bool FindBuffer(int32_t name, uint64_t* outHandle) const = 0;
    // Byte offset in the sheet's value storage of values FindValues answered; -1 when unknown.
    virtual int32_t ValueLocation(const void* values) const
    {
        (void)values;
        return -1;
    }
};

// A packed value that did not come from the property sheet, so that a recorded command stream can
// refresh it later.
struct ProgramPatchRecord
{
    uint64_t position;      // output offset of the value (binding, handle) plus the position bias
    int32_t name;           // the property name; built-in textures: index | 0xC0000000
    int32_t valueLocation;  // offset in the sheet, built-in index, or -1 to look up again
    uint32_t fieldA;        // textures: bind index
    uint32_t fieldB;        // textures: sampler index
    uint16_t availableCount;
    uint16_t declaredCount;
};
static_assert(sizeof(ProgramPatchRecord) == 32);

enum ProgramPatchKind : int32_t
{
    kPatchFloat = 0,
    kPatchVector = 1,
    kPatchMatrix = 2,
    kPatchTexture = 3,
    kPatchBuffer = 4,
    kPatchKindCount = 5,
};

struct ProgramPatchLists
{
    dynamic_array<ProgramPatchRecord> records[kPatchKindCount];
    // Value kinds count declared elements; textures and buffers count records.
    uint64_t counters[kPatchKindCount] = {};
};

struct ProgramPackInputs
{
    const ProgramPropertySource* sheet = nullptr;
    const ProgramPropertySource* globals = nullptr;
    const BuiltinShaderParams* builtins = nullptr;
    // The texture bound where a program's texture is missing; 0 without one.
    TextureID (*defaultTexture)(int32_t dimension) = nullptr;
    // When set, values not taken from the sheet are recorded, at output offset + positionBias.
    ProgramPatchLists* patches = nullptr;
    uint64_t positionBias = 0;
};

// Appends the packed values of every parameter: sheet, then globals, then built-ins, else zeros.
// outFallback is set when a texture fell back to the default of its dimension.
void PackProgramParameterValues(const ProgramParameterSet& params, const ProgramPackInputs& inputs, dynamic_array<uint8_t>& output, bool* outFallback);
// Appends a packed block holding only what the sheet itself defines.
void WriteGpuProgramParameters(const ProgramParameterSet& params, const ProgramPropertySource& sheet, dynamic_array<uint8_t>& output);

// Bind a packed texture or sampler section on a device stage; both answer the position after it.
const uint8_t* ApplyPackedTextures(const uint8_t* section, GfxDevice& device, int stage);
const uint8_t* ApplyPackedSamplers(const uint8_t* section, GfxDevice& device, int stage);
