#pragma once
// Builds stored shaders for tests and for the sample data: compiled program entries, the unpacked
// layout {N, N x (offset, length), blocks}, each platform's data LZ4-packed, and a whole stored
// shader (its name, then its own fields through the engine's transfers, with the packed data the
// engine's own writer never writes).
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Shaders/ShaderStoredForm.h"

namespace orvan::test
{
struct ProgramEntryParameter
{
    std::string name;
    int32_t type = 0;
    int32_t rows = 1;
    int32_t columns = 4;
    bool isMatrix = false;
    int32_t arraySize = 0;
    int32_t index = 0;
};

struct ProgramEntryStruct
{
    std::string name;
    int32_t index = 0;
    int32_t arraySize = 0;
    int32_t structSize = 0;
    std::vector<ProgramEntryParameter> members;
};

struct ProgramEntryBlock
{
    std::string name;
    int32_t size = 0;
    std::vector<ProgramEntryParameter> parameters;
    std::vector<ProgramEntryStruct> structs;
};

struct ProgramEntryBinding
{
    std::string name;
    uint32_t kind = 0;
    int32_t index = 0;
    int32_t extra = 0;
    // Texture records of newer entries only.
    uint32_t fourth = 0;
};

struct ProgramEntryDesc
{
    uint32_t version = 201802150;
    int32_t gpuProgramType = 0;
    std::vector<std::string> keywords;
    std::string code;
    uint32_t sourceMap = 0;
    std::vector<std::pair<int32_t, int32_t>> channelBindings;
    // Block 0 holds loose parameters; later blocks are constant buffers.
    std::vector<ProgramEntryBlock> blocks;
    std::vector<ProgramEntryBinding> bindings;
};

std::vector<uint8_t> WriteProgramDataEntry(const ProgramEntryDesc& desc);
// The unpacked layout: block k starts where the table says, counted from the data's start.
std::vector<uint8_t> WriteUnpackedProgramData(const std::vector<std::vector<uint8_t>>& blocks);
std::vector<uint8_t> CompressLz4Block(const std::vector<uint8_t>& data);

struct PlatformProgramData
{
    uint32_t platform = 0;
    std::vector<std::vector<uint8_t>> entries;
};
// One packed entry per platform, in the given order.
ShaderPackedPlatforms PackShaderPlatforms(const std::vector<PlatformProgramData>& platforms);

// The stored bytes of a shader asset: "m_Name", then the shader's own fields.
std::vector<uint8_t> WriteStoredShader(const std::string& name, ShaderStoredForm& form, ShaderPackedPlatforms& packed);

// A render state whose values are all fixed ("<noninit>" names): premultiplied alpha blending,
// no depth write, no culling, stencil off.
SerializedShaderState MakeSpriteRenderState();
}
