#pragma once
// One compiled sub-program in the unpacked program data: version, GPU program type, keywords,
// code, vertex bindings and the full parameter description, all little-endian 32-bit words, with
// strings padded to 4 bytes from the entry's start.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "Runtime/Core/CoreString.h"
#include "Runtime/Shaders/SerializedProgram.h"

class ShaderErrors;

// Entries older than this are not read.
constexpr uint32_t kProgramDataFirstVersion = 201609010;
// From this version each parameter block carries its structs.
constexpr uint32_t kProgramDataStructsVersion = 201703280;
// From this version texture records carry a fourth value.
constexpr uint32_t kProgramDataTextureExtraVersion = 201708220;
// From this version the fourth value packs multisampling and dimension, the extra value the sampler.
constexpr uint32_t kProgramDataSamplerIndexVersion = 201802150;

enum ProgramDataBindingKind : uint32_t
{
    kProgramDataTexture = 0,
    kProgramDataBuffer = 1,
    kProgramDataConstantBuffer = 2,
    kProgramDataUAV = 3,
    kProgramDataSampler = 4,
};

// 0 when the entry is shorter than 8 bytes or too old.
int32_t ReadProgramDataGpuProgramType(const uint8_t* entry, size_t length);

// Reads a length-prefixed, padded string at cursor (padding counted from entryStart); false when
// it does not fit before end, with cursor unchanged.
bool ReadProgramDataString(const uint8_t* entryStart, const uint8_t*& cursor, const uint8_t* end, core::string& destination);

struct ParsedProgramDataEntry
{
    std::unique_ptr<SerializedSubProgram> subProgram;
    // Where the code starts, counted from the entry's start.
    size_t codeOffset = 0;
    size_t codeLength = 0;
};

// The sub-program an entry describes; null when any part of it is missing or the version is too
// old. Vertex bindings are validated into errors (invalid pairs are dropped).
ParsedProgramDataEntry ParseProgramDataEntry(const uint8_t* entry, const uint8_t* end, ShaderErrors& errors);
