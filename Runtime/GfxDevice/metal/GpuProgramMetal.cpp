/*
 * Turns a shader blob into Metal functions and converts constant values to the types the shader
 * stores. CreateFromBlob parses the header, entry name and source, then compiles the identity
 * variant at once so that an unusable program is known from the start. Other remap keys are
 * compiled when GetFunction is first asked for them and kept in a map per program. Compiling a
 * tessellating vertex function also fills in the header's tessellation defaults and fetches the
 * patch kernel, so the kernel is there only after a successful GetFunction.
 */
#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"

#include <atomic>
#include <cmath>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "Host/Metal/Device.h"
#include "Host/Metal/Library.h"
#include "Runtime/GfxDevice/metal/MetalRenderPipelines.h"
#include "Runtime/Logging/ConsolePrint.h"
#include "Runtime/Math/HalfFloatConversion.h"

namespace
{
// Puts the word together byte by byte, so neither the alignment of the blob nor the byte order of
// the host matters: FE CA 0D F0 reads as 0xF00DCAFE. The caller makes sure that four bytes are
// there.
uint32_t ReadWord(const uint8_t* bytes, size_t at)
{
    return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 | uint32_t(bytes[at + 3]) << 24;
}

// The zero-terminated text at `at`, when its zero lies before `end`.
bool ReadName(const uint8_t* bytes, size_t at, size_t end, std::string* out)
{
    // Checked first because end - at is unsigned and would wrap to a huge search length.
    if (at >= end)
        return false;
    const void* zero = std::memchr(bytes + at, 0, end - at);
    if (zero == nullptr)
        return false;
    out->assign(reinterpret_cast<const char*>(bytes + at), static_cast<const uint8_t*>(zero) - (bytes + at));
    return true;
}

std::string RemapDefines(MetalRemapKey key)
{
    if (key == kMetalIdentityRemapKey)
        return std::string();
    // Word 0 is the low half of the key and word 1 the high half. A low word of 0x21 gives 1 for
    // element 0 and 2 for element 1.
    auto nibble = [key](int word, int k) { return static_cast<int>((key >> (32 * word + 4 * k)) & 0xF); };
    // Large enough: a nibble prints as two digits at most, so both lines together stay under 100
    // characters.
    char line[160];
    std::snprintf(line, sizeof(line), "#define XLT_REMAP_I {%d,%d,%d,%d,%d,%d,%d,%d}\n#define XLT_REMAP_O {%d,%d,%d,%d,%d,%d,%d,%d}",
                  nibble(0, 0), nibble(0, 1), nibble(0, 2), nibble(0, 3), nibble(0, 4), nibble(0, 5), nibble(0, 6), nibble(0, 7),
                  nibble(1, 0), nibble(1, 1), nibble(1, 2), nibble(1, 3), nibble(1, 4), nibble(1, 5), nibble(1, 6), nibble(1, 7));
    return line;
}

// Truncated toward zero; values past the integer range saturate, NaN gives 0.
int32_t TruncatedInteger(float value)
{
    if (std::isnan(value))
        return 0;
    // Compared as a double because a float cannot hold 2147483647 exactly; the limit would round
    // up to 2147483648.
    const double truncated = std::trunc(static_cast<double>(value));
    if (truncated >= 2147483647.0)
        return INT32_MAX;
    if (truncated <= -2147483648.0)
        return INT32_MIN;
    return static_cast<int32_t>(truncated);
}

// Starts at 1, so 0 is not given out as a serial.
std::atomic<uint64_t> gNextProgramSerial{1};
}

// The output is reset first, but a blob that turns out empty or malformed may leave header fields
// filled in. Only kMetalBlobParsed means that the name and source can be used.
MetalBlobParse ParseMetalProgramBlob(const uint8_t* bytes, size_t length, MetalProgramBlob* out)
{
    *out = MetalProgramBlob();
    if (bytes == nullptr || length == 0)
        return kMetalBlobEmpty;
    if (length < 4)
        return kMetalBlobMalformed;
    MetalProgramBlobHeader& header = out->header;
    const uint32_t first = ReadWord(bytes, 0);
    // The first word decides the layout: anything but the magic is itself the source offset of the
    // old one. An old blob starting with 20 has its name from byte 4 and its source from byte 20.
    if (first == MetalProgramBlobHeader::kMagic)
    {
        // Has to come before the reads below, which reach up to byte 35.
        if (length < MetalProgramBlobHeader::kSize)
            return kMetalBlobMalformed;
        header.entryOffset = ReadWord(bytes, 4);
        header.version = ReadWord(bytes, 8);
        header.sourceOffset = ReadWord(bytes, 12);
        header.partitionMode = ReadWord(bytes, 16);
        header.outputWinding = ReadWord(bytes, 20);
        header.maxTessellationFactor = static_cast<int32_t>(ReadWord(bytes, 24));
        header.patchesPerThreadgroup = ReadWord(bytes, 28);
        header.patchKernelBufferBase = header.version >= 2 ? ReadWord(bytes, 32) : 0;
    }
    else
    {
        // The old layout: only the source offset, the name right after it.
        header = MetalProgramBlobHeader();
        header.magic = first;
        header.entryOffset = 4;
        header.version = 0;
        header.sourceOffset = first;
    }
    // Tested before the name, so a blob without source counts as empty even if its name is broken.
    // It also keeps the length subtraction below from wrapping.
    if (header.sourceOffset >= length)
        return kMetalBlobEmpty;
    if (!ReadName(bytes, header.entryOffset, length, &out->entryName))
        return kMetalBlobMalformed;
    out->source.assign(reinterpret_cast<const char*>(bytes + header.sourceOffset), length - header.sourceOffset);
    return kMetalBlobParsed;
}

std::shared_ptr<host::metal::Library> CompileMetalLibrary(host::metal::Device& device, const std::string& source, MetalRemapKey key)
{
    host::metal::CompileOptions options;
    // The marker is searched for in the whole text, so even inside a comment it turns fast math
    // off for the entire library.
    options.fastMathEnabled = source.find("ORVAN_DISABLE_FASTMATH") == std::string::npos;
    const std::string defines = RemapDefines(key);
    // With defines the text ends at the source's first zero, as a C string would.
    const std::string text = defines.empty() ? source : defines + "\n" + std::string(source.c_str());
    host::metal::CompileError error;
    std::shared_ptr<host::metal::Library> library = device.NewLibraryWithSource(text, options, &error);
    // A report may be no more than a warning, so it does not decide the result; callers test the
    // library for null.
    if (error.reported)
    {
        printf_console("%s\n%s\n\n", error.localizedDescription.empty() ? "<unknown>" : error.localizedDescription.c_str(),
                       error.localizedFailureReason.c_str());
        PrintLongTextInLines(text.c_str());
    }
    return library;
}

std::shared_ptr<host::metal::Function> GetMetalFunctionByName(host::metal::Device& device, const host::metal::Library& library,
                                                              const std::string& name)
{
    std::shared_ptr<host::metal::Function> function = device.NewFunctionWithName(library, name);
    if (function == nullptr)
        printf_console("Metal: Failed to get shader entry point '%s'\n", name.c_str());
    return function;
}

// Relaxed order is enough for the serial, which only has to be unique and does not order any other
// memory.
GpuProgramMetal::GpuProgramMetal(GpuProgramMetalContext context)
    : m_Context(std::move(context)), m_Serial(gNextProgramSerial.fetch_add(1, std::memory_order_relaxed)),
      m_Pipelines(std::make_unique<MetalPipelineCache>())
{
    m_BackendValue = 2;
}

// Defined here and not in the header, where MetalPipelineCache is only declared: destroying the
// unique_ptr needs the complete type.
GpuProgramMetal::~GpuProgramMetal() = default;

// The program is created with new and handed over as a plain pointer, so the caller owns it.
GpuProgramMetal* GpuProgramMetal::CreateFromBlob(GpuProgramMetalContext context, int programType, const uint8_t* bytes, size_t length)
{
    GpuProgramMetal* program = new GpuProgramMetal(std::move(context));
    MetalProgramBlob blob;
    switch (ParseMetalProgramBlob(bytes, length, &blob))
    {
        case kMetalBlobEmpty:
            break;
        case kMetalBlobMalformed:
            printf_console("Metal: shader program blob of %zu bytes has a header that points outside it\n", length);
            program->m_NotSupported = true;
            break;
        case kMetalBlobParsed:
            // The header has to be in place before compiling, because GetFunction reads its
            // tessellation fields and fills in the missing ones.
            program->m_Header = blob.header;
            program->CreateFromSource(programType, blob.entryName, blob.source);
            break;
    }
    return program;
}

void GpuProgramMetal::CreateFromSource(int programType, const std::string& entryName, const std::string& source)
{
    // Every type other than the vertex program is treated as a fragment stage.
    m_StageKind = programType == kMetalVertexProgram ? 1 : 2;
    m_StageCopy = m_StageKind;
    m_Source = source;
    m_EntryName = entryName;
    if (GetFunction(kMetalIdentityRemapKey) == nullptr)
        m_NotSupported = true;
}

// Keeps the stage number as given in m_StageCopy, while m_StageKind is reduced to 1 or 2. Unlike
// CreateFromSource, a failure is only returned and does not mark the program unsupported.
bool GpuProgramMetal::InitFromSource(int32_t stage, const std::string& source, const std::string& entryName)
{
    m_StageCopy = stage;
    m_StageKind = stage == 1 ? 1 : 2;
    m_Source = source;
    m_EntryName = entryName;
    return GetFunction(kMetalIdentityRemapKey) != nullptr;
}

// Looks in the map first, then compiles the source for the key and fetches the entry function.
// Since failures are not kept, a key that does not compile is compiled, and its errors printed,
// again on each request.
std::shared_ptr<host::metal::Function> GpuProgramMetal::GetFunction(MetalRemapKey key)
{
    auto cached = m_Functions.find(key);
    if (cached != m_Functions.end())
        return cached->second;
    if (m_Context.device == nullptr || m_StageKind == -1)
        return nullptr;
    std::shared_ptr<host::metal::Library> library = CompileMetalLibrary(*m_Context.device, m_Source, key);
    if (library == nullptr)
        return nullptr;
    std::shared_ptr<host::metal::Function> function = GetMetalFunctionByName(*m_Context.device, *library, m_EntryName);
    if (function != nullptr)
        m_Functions.emplace(key, function);
    // Runs for every newly compiled key, not just the identity one. Repeating it leaves the header
    // as it is, because the first pass made both fields non-zero or settled them at their computed
    // value.
    if (m_StageKind == 1 && m_Context.hasTessellation && function != nullptr && function->GetPatchType() != host::metal::kPatchTypeNone)
    {
        if (m_Header.patchesPerThreadgroup == 0)
        {
            const int32_t points = function->PatchControlPointCount();
            // Aims at 32 control points per threadgroup: 3 per patch give 10 patches, 4 give 8.
            // More than 32 per patch gives 0, for which DrawTessellated skips the dispatch.
            m_Header.patchesPerThreadgroup = points > 0 ? static_cast<uint32_t>(32 / points) : 0;
        }
        // A missing maximum becomes 64, and an odd one is raised to the next even number, 5 to 6.
        if (m_Header.maxTessellationFactor == 0)
            m_Header.maxTessellationFactor = 64;
        else if (m_Header.maxTessellationFactor % 2 != 0)
            m_Header.maxTessellationFactor += 1;
        if (std::shared_ptr<host::metal::Function> kernel = library->NewFunction("patchKernel", m_Context.device->NextObjectId()))
        {
            m_PatchKernel = std::move(kernel);
            // Anything but 0 tells DrawTessellated that the kernel writes the factors; at 0 it
            // supplies constant ones.
            m_FactorStepFunction = 1;
            if (!m_Name.empty() && m_Context.functionLabels)
                m_PatchKernel->SetLabel(m_Name);
        }
    }
    return function;
}

// The name can come before or after the kernel: GetFunction labels a kernel found later, and this
// labels one already there.
void GpuProgramMetal::SetName(const char* name)
{
    if (m_StageKind == -1 || name == nullptr)
        return;
    m_Name = name;
    if (m_PatchKernel != nullptr && m_Context.functionLabels)
        m_PatchKernel->SetLabel(m_Name);
}

// `out` needs room for count times the stored size, up to 4 bytes a value. The wider values are
// copied with memcpy, so it need not be aligned.
size_t ConvertMetalConstantValues(int32_t storedType, const float* values, size_t count, uint8_t* out)
{
    switch (storedType)
    {
        case 0:
            std::memcpy(out, values, count * sizeof(float));
            return count * sizeof(float);
        case 2:
            for (size_t i = 0; i < count; ++i)
                out[i] = values[i] != 0.0f ? 1 : 0;
            return count;
        case 3:
        {
            const uint32_t* table = GetReadyHalfFloatTable();
            for (size_t i = 0; i < count; ++i)
            {
                const uint16_t half = FloatToHalfWithTable(values[i], table);
                std::memcpy(out + 2 * i, &half, 2);
            }
            return count * 2;
        }
        case 4:
            for (size_t i = 0; i < count; ++i)
            {
                // Saturates at the 32-bit range and then keeps the low 16 bits, so larger values
                // wrap: 70000 is stored as 4464, and -1 as 65535.
                const uint16_t value = static_cast<uint16_t>(TruncatedInteger(values[i]));
                std::memcpy(out + 2 * i, &value, 2);
            }
            return count * 2;
        default:
            for (size_t i = 0; i < count; ++i)
            {
                const int32_t value = TruncatedInteger(values[i]);
                std::memcpy(out + 4 * i, &value, 4);
            }
            return count * 4;
    }
}
