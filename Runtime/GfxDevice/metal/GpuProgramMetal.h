#pragma once
// One vertex or fragment stage of a shader variant on Metal. The program keeps the source text of
// its blob and compiles it on demand, once per remap key: a fragment program inside a pass with
// subpasses is compiled again with its colour inputs and outputs moved to other attachments.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "Runtime/GfxDevice/GpuProgram.h"

namespace host::metal
{
class Device;
class Function;
class Library;
class RenderPipelineState;
}
namespace metal
{
struct PipeKey;
}
class MetalRenderPassFormatSets;
struct MetalPipelineCache;
class MetalConstantBufferState;
class ProgramParameterSet;
struct GfxTextureBinding;

// Where a program's textures and compute buffers go (the device's binding slots).
struct MetalParameterBinder
{
    void (*bindTextures)(void* context, int stage, int count, const GfxTextureBinding* bindings) = nullptr;
    void (*bindBuffer)(void* context, int stage, int bindIndex, uint64_t computeBuffer) = nullptr;
    void* context = nullptr;
};

inline constexpr int kMetalVertexProgram = 23;
inline constexpr int kMetalFragmentProgram = 24;

// Sixteen attachment indices in nibbles: the input remap in the low word, the output remap in
// the high word, element k at bits 4k..4k+3 of its word.
using MetalRemapKey = uint64_t;
inline constexpr MetalRemapKey kMetalIdentityRemapKey = 0x0123456701234567ull;

// The blob header: nine little-endian words, the entry name right after it by default.
struct MetalProgramBlobHeader
{
    static constexpr uint32_t kMagic = 0xF00DCAFE;
    static constexpr uint32_t kSize = 36;
    uint32_t magic = kMagic;
    uint32_t entryOffset = kSize;
    uint32_t version = 2;
    uint32_t sourceOffset = 0;
    uint32_t partitionMode = 0;
    uint32_t outputWinding = 0;
    int32_t maxTessellationFactor = 0;
    uint32_t patchesPerThreadgroup = 0;
    uint32_t patchKernelBufferBase = 0;
};

enum MetalBlobParse
{
    kMetalBlobEmpty,      // nothing to compile: the program stays as constructed
    kMetalBlobMalformed,  // a header that points outside the blob
    kMetalBlobParsed,
};

struct MetalProgramBlob
{
    MetalProgramBlobHeader header;
    std::string entryName;
    std::string source;
};

// Reads both layouts. A new-layout blob must hold its whole header, an entry offset inside the
// blob and a terminating zero before its end; an old-layout blob a zero after the name at byte 4.
MetalBlobParse ParseMetalProgramBlob(const uint8_t* bytes, size_t length, MetalProgramBlob* out);

// What programs need of their device.
struct GpuProgramMetalContext
{
    std::shared_ptr<host::metal::Device> device;
    bool hasTessellation = false;
    bool functionLabels = false;
};

// The library of `source` (the remap defines ahead of it for another key than the identity), or
// null. Compile errors and warnings are printed with the text, line by line.
std::shared_ptr<host::metal::Library> CompileMetalLibrary(host::metal::Device& device, const std::string& source, MetalRemapKey key);
// Null, with "Metal: Failed to get shader entry point '<name>'", when the library lacks it.
std::shared_ptr<host::metal::Function> GetMetalFunctionByName(host::metal::Device& device, const host::metal::Library& library,
                                                              const std::string& name);

class GpuProgramMetal final : public GpuProgram
{
public:
    explicit GpuProgramMetal(GpuProgramMetalContext context);
    ~GpuProgramMetal() override;

    // Never null. An empty blob, or one whose source starts past its end, gives a program
    // without source (not marked unsupported); a malformed header one that is unsupported.
    static GpuProgramMetal* CreateFromBlob(GpuProgramMetalContext context, int programType, const uint8_t* bytes, size_t length);
    // Stage from the type; not supported when the identity key yields no function.
    void CreateFromSource(int programType, const std::string& entryName, const std::string& source);
    // For built-in programs: whether the identity key yields a function.
    bool InitFromSource(int32_t stage, const std::string& source, const std::string& entryName);

    // The entry function compiled for `key`, or null (a null result is not kept).
    std::shared_ptr<host::metal::Function> GetFunction(MetalRemapKey key);
    const std::shared_ptr<host::metal::Function>& GetPatchKernel() const { return m_PatchKernel; }
    void SetName(const char* name);

    const std::string& GetName() const { return m_Name; }
    const std::string& GetSource() const { return m_Source; }
    const std::string& GetEntryName() const { return m_EntryName; }
    const MetalProgramBlobHeader& GetHeader() const { return m_Header; }
    uint32_t GetTessellationFactorStepFunction() const { return m_FactorStepFunction; }
    int32_t GetStageCopy() const { return m_StageCopy; }
    // Unique among the programs of the process: pipeline keys name programs by it, so a later
    // program at a freed address never matches a pipeline built with an earlier one.
    uint64_t GetSerial() const { return m_Serial; }
    size_t CachedFunctionCount() const { return m_Functions.size(); }

    // The render pipeline of `key` from this vertex program's cache, created on the first request
    // (on the thread that owns the device); null, for good, when creation failed. `fragment` is
    // the program whose serial the key holds.
    host::metal::RenderPipelineState* GetRenderPipeline(const metal::PipeKey& key, GpuProgramMetal* fragment,
                                                        const MetalRenderPassFormatSets& formatSets);
    size_t CachedPipelineCount() const;
    // Writes one draw's packed values (loose values, a group per constant buffer, textures,
    // buffers, samplers) for this program's stage: constant-buffer values converted to their
    // stored types into the device's constant buffers. False when the stream is cut short.
    bool ApplyParameters(const ProgramParameterSet& parameters, const uint8_t* stream, const uint8_t* end, MetalConstantBufferState& constants,
                         const MetalParameterBinder& binder);
    // Whether draws with this vertex program tessellate: the device can and the function has a patch type.
    bool IsTessellated();
    // Strides of the control-point and patch data, set when a tessellated pipeline is created.
    void SetTessellationStrides(uint32_t controlPoint, uint32_t patch)
    {
        m_ControlPointStride = controlPoint;
        m_PatchDataStride = patch;
    }
    uint32_t GetControlPointStride() const { return m_ControlPointStride; }
    uint32_t GetPatchDataStride() const { return m_PatchDataStride; }

private:
    GpuProgramMetalContext m_Context;
    std::string m_Name;
    MetalProgramBlobHeader m_Header;
    uint32_t m_FactorStepFunction = 0;
    std::string m_Source;
    std::string m_EntryName;
    std::unordered_map<MetalRemapKey, std::shared_ptr<host::metal::Function>> m_Functions;
    std::shared_ptr<host::metal::Function> m_PatchKernel;
    int32_t m_StageCopy = -1;
    uint64_t m_Serial;
    std::unique_ptr<MetalPipelineCache> m_Pipelines;
    uint32_t m_ControlPointStride = 0;
    uint32_t m_PatchDataStride = 0;
};

// Converts `count` floats to the stored type of a constant (0 float, 2 bool byte, 3 half,
// 4 16-bit integer, 1 and others 32-bit integer) into `out`; returns the bytes written.
size_t ConvertMetalConstantValues(int32_t storedType, const float* values, size_t count, uint8_t* out);
