/*
 * Follows a Metal program from its binary blob to a compiled function. The first tests call the
 * blob parser and the constant conversion directly; the fixture tests then create programs from
 * blobs and read the device's "library" log lines to see when and with which text a compile took
 * place. Errors are checked through captured console output, and the tessellation cases through
 * the header values the program settles on. The last test goes through the graphics device, which
 * picks the real program or the placeholder and also disposes of both.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Host/Metal/Device.h"
#include "Host/Metal/Library.h"
#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"
#include "Tests/Runtime/GfxDevice/metal/MetalDeviceFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
constexpr const char* kFragment = "fragment half4 shade() { return half4(1); }\n";

// Writes the lowest byte first, whatever the byte order of the host.
void AppendWord(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// A new-layout blob: the header words given, the name at 36, then the source.
std::vector<uint8_t> Blob(std::vector<uint32_t> words, const char* entry, const char* source)
{
    std::vector<uint8_t> blob;
    for (uint32_t word : words)
        AppendWord(blob, word);
    // The extra byte copies the name's terminating zero, which the parser needs to find where the
    // name ends. The source gets no terminator and runs to the end of the blob. The name lands at
    // 36 only if exactly nine words are given.
    blob.insert(blob.end(), entry, entry + std::strlen(entry) + 1);
    blob.insert(blob.end(), source, source + std::strlen(source));
    return blob;
}

// For "shade" this is 36 + 5 + 1 = 42.
uint32_t SourceOffsetAfter(const char* entry) { return 36 + static_cast<uint32_t>(std::strlen(entry)) + 1; }

TEST(MetalProgramBlobTest, BothLayoutsParseAndHeadersPointingOutsideAreMalformed)
{
    const uint32_t at = SourceOffsetAfter("shade");
    // The two blobs differ only in the version word. The seventh word, 7, is read as the largest
    // tessellation factor in both, but the last word, 99, counts as the patch kernel buffer base
    // only from version 2; version 1 reports 0 there.
    std::vector<uint8_t> version1 = Blob({0xF00DCAFE, 36, 1, at, 2, 1, 7, 5, 99}, "shade", kFragment);
    std::vector<uint8_t> version2 = Blob({0xF00DCAFE, 36, 2, at, 2, 1, 7, 5, 99}, "shade", kFragment);
    // The old layout: the source offset, the name at 4.
    std::vector<uint8_t> old;
    // Ten: four bytes for this offset itself and six for the name with its zero.
    AppendWord(old, 4 + 6);
    old.insert(old.end(), {'s', 'h', 'a', 'd', 'e', 0});
    old.insert(old.end(), kFragment, kFragment + std::strlen(kFragment));
    // The blob is 86 bytes long, so 500 lies beyond it. A source offset past the end counts as a
    // blob without source, while a name offset past the end, as in entryOutside, counts as
    // malformed.
    std::vector<uint8_t> pastEnd = Blob({0xF00DCAFE, 36, 2, 500, 0, 0, 0, 0, 0}, "shade", kFragment);
    std::vector<uint8_t> shortHeader(version2.begin(), version2.begin() + 20);
    std::vector<uint8_t> entryOutside = Blob({0xF00DCAFE, 900, 2, at, 0, 0, 0, 0, 0}, "shade", kFragment);
    // The name's zero is missing: the entry offset points into the source's last bytes.
    std::vector<uint8_t> unterminated = Blob({0xF00DCAFE, static_cast<uint32_t>(version2.size() - 3), 2, at, 0, 0, 0, 0, 0}, "shade", kFragment);

    struct Case
    {
        const char* name;
        const std::vector<uint8_t>* blob;
        MetalBlobParse result;
        uint32_t version;
        uint32_t patchKernelBase;
        int32_t maxFactor;
    };
    const std::vector<uint8_t> empty;
    // The last three columns matter only for parsed blobs; the other rows leave the loop after the
    // result has been compared. The old layout has no header words, so its version, base and
    // factor all come out as 0.
    const Case cases[] = {
        {"version 1", &version1, kMetalBlobParsed, 1, 0, 7},   {"version 2", &version2, kMetalBlobParsed, 2, 99, 7},
        {"old layout", &old, kMetalBlobParsed, 0, 0, 0},       {"empty", &empty, kMetalBlobEmpty, 2, 0, 0},
        {"source past end", &pastEnd, kMetalBlobEmpty, 2, 0, 0}, {"short header", &shortHeader, kMetalBlobMalformed, 2, 0, 0},
        {"entry outside", &entryOutside, kMetalBlobMalformed, 2, 0, 0}, {"no zero", &unterminated, kMetalBlobMalformed, 2, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MetalProgramBlob blob;
        ASSERT_EQ(ParseMetalProgramBlob(c.blob->data(), c.blob->size(), &blob), c.result);
        if (c.result != kMetalBlobParsed)
            continue;
        EXPECT_EQ(blob.header.version, c.version);
        EXPECT_EQ(blob.header.patchKernelBufferBase, c.patchKernelBase);
        EXPECT_EQ(blob.header.maxTessellationFactor, c.maxFactor);
        EXPECT_EQ(blob.entryName, "shade");
        EXPECT_EQ(blob.source, kFragment);
    }
}

TEST(MetalConstantConversionTest, EachStoredTypeWritesItsOwnBytes)
{
    // The last two values show what integer conversion does with fractions, and 70000.7 is also
    // too large for 16 bits. They are passed as values + 3.
    const float values[] = {1.0f, -2.0f, 0.0f, 70000.7f, -3.9f};
    uint8_t out[32] = {};
    ASSERT_EQ(ConvertMetalConstantValues(3, values, 2, out), 4u);
    uint16_t halves[2];
    std::memcpy(halves, out, 4);
    EXPECT_EQ(halves[0], 0x3C00);
    EXPECT_EQ(halves[1], 0xC000);

    ASSERT_EQ(ConvertMetalConstantValues(2, values, 3, out), 3u);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 3), (std::vector<uint8_t>{1, 1, 0}));

    ASSERT_EQ(ConvertMetalConstantValues(4, values + 3, 2, out), 4u);
    int16_t shorts[2];
    std::memcpy(shorts, out, 4);
    // 70000 - 65536 = 4464: the value is cut to its low 16 bits, not clamped to 32767. The
    // fraction is dropped towards zero, so -3.9 gives -3 and not -4.
    EXPECT_EQ(shorts[0], static_cast<int16_t>(70000 & 0xFFFF));
    EXPECT_EQ(shorts[1], -3);

    for (int32_t type : {1, 7})
    {
        ASSERT_EQ(ConvertMetalConstantValues(type, values + 3, 2, out), 8u);
        int32_t ints[2];
        std::memcpy(ints, out, 8);
        EXPECT_EQ(ints[0], 70000);
        EXPECT_EQ(ints[1], -3);
    }
    ASSERT_EQ(ConvertMetalConstantValues(0, values, 5, out), 20u);
    EXPECT_EQ(std::memcmp(out, values, 20), 0);
}

class MetalProgramTest : public testing::Test
{
protected:
    GpuProgramMetalContext Context(bool tessellation = false)
    {
        GpuProgramMetalContext context;
        context.device = host;
        context.hasTessellation = tessellation;
        context.functionLabels = true;
        return context;
    }
    // Keeps only log lines that start with "library ", in log order, so the size is the number of
    // compiles and an index picks one of them.
    std::vector<std::string> Libraries() const
    {
        std::vector<std::string> lines;
        for (const std::string& line : host->CommandLog())
            if (line.rfind("library ", 0) == 0)
                lines.push_back(line);
        return lines;
    }
    std::shared_ptr<host::metal::Device> host = host::metal::Device::Create();
};

TEST_F(MetalProgramTest, ProgramsCompileTheirSourceOncePerRemapKeyWithTheDefinesAhead)
{
    // The marker in the comment is what turns fast-math off. The compiler is still given the
    // comment, as the logged source shows.
    const char* source = "/* ORVAN_DISABLE_FASTMATH */\nfragment half4 shade() { return half4(1); }\n";
    std::vector<uint8_t> blob = Blob({0xF00DCAFE, 36, 2, SourceOffsetAfter("shade"), 0, 0, 0, 0, 0}, "shade", source);
    std::unique_ptr<GpuProgramMetal> program(GpuProgramMetal::CreateFromBlob(Context(), kMetalFragmentProgram, blob.data(), blob.size()));
    EXPECT_TRUE(program->IsUsable());
    EXPECT_EQ(program->GetStageKind(), 2);
    EXPECT_EQ(program->GetEntryName(), "shade");
    EXPECT_EQ(program->GetSource(), source);
    ASSERT_EQ(Libraries().size(), 1u);
    EXPECT_EQ(Libraries()[0], "library L1 fast-math 0 entry shade source \"/* ORVAN_DISABLE_FASTMATH */\\nfragment half4 shade() { return half4(1); }\\n\"");

    // The identity key is cached; a key differing in its lowest nibble compiles with both defines.
    auto identity = program->GetFunction(kMetalIdentityRemapKey);
    EXPECT_EQ(program->GetFunction(kMetalIdentityRemapKey), identity);
    // The nibbles are written out from the lowest up. The low half 01234566 becomes
    // {6,6,5,4,3,2,1,0} for XLT_REMAP_I, and the high half 01234567 becomes {7,6,5,4,3,2,1,0} for
    // XLT_REMAP_O. The identity key adds no defines, so its source is compiled as it stands.
    const MetalRemapKey remapped = 0x0123456701234566ull;
    auto other = program->GetFunction(remapped);
    ASSERT_TRUE(other);
    EXPECT_NE(other, identity);
    EXPECT_EQ(program->GetFunction(remapped), other);
    EXPECT_EQ(program->CachedFunctionCount(), 2u);
    ASSERT_EQ(Libraries().size(), 2u);
    EXPECT_EQ(Libraries()[1], "library L3 fast-math 0 entry shade source \"#define XLT_REMAP_I {6,6,5,4,3,2,1,0}\\n#define XLT_REMAP_O "
                              "{7,6,5,4,3,2,1,0}\\n/* ORVAN_DISABLE_FASTMATH */\\nfragment half4 shade() { return half4(1); }\\n\"");

    // This source lacks the marker, so the same path now compiles with fast-math on.
    std::vector<uint8_t> fast = Blob({0xF00DCAFE, 36, 2, SourceOffsetAfter("shade"), 0, 0, 0, 0, 0}, "shade", kFragment);
    std::unique_ptr<GpuProgramMetal> fastProgram(GpuProgramMetal::CreateFromBlob(Context(), kMetalFragmentProgram, fast.data(), fast.size()));
    EXPECT_EQ(Libraries()[2].rfind("library L5 fast-math 1 ", 0), 0u);
    EXPECT_NE(fastProgram->GetSerial(), program->GetSerial());
}

TEST_F(MetalProgramTest, AMissingEntryIsNeverCachedAndMarksTheProgramUnsupported)
{
    std::vector<uint8_t> blob = Blob({0xF00DCAFE, 36, 2, SourceOffsetAfter("absent"), 0, 0, 0, 0, 0}, "absent", kFragment);
    orvan::test::LogCapture log;
    std::unique_ptr<GpuProgramMetal> program(GpuProgramMetal::CreateFromBlob(Context(), kMetalVertexProgram, blob.data(), blob.size()));
    EXPECT_FALSE(program->IsUsable());
    // The stage is kept although the entry point was not found; only IsUsable tells that the
    // program cannot be used.
    EXPECT_EQ(program->GetStageKind(), 1);
    EXPECT_FALSE(program->GetFunction(kMetalIdentityRemapKey));
    EXPECT_EQ(program->CachedFunctionCount(), 0u);
    EXPECT_EQ(Libraries().size(), 2u);  // compiled again: nothing was kept
    EXPECT_EQ(log.ConsoleText(), "Metal: Failed to get shader entry point 'absent'\nMetal: Failed to get shader entry point 'absent'\n");
}

TEST_F(MetalProgramTest, CompileErrorsPrintTheReasonAndTheTextAndEmptyOrMalformedBlobsDoNotCompile)
{
    const char* broken = "fragment half4 shade() { return half4(1);\n";
    std::vector<uint8_t> blob = Blob({0xF00DCAFE, 36, 2, SourceOffsetAfter("shade"), 0, 0, 0, 0, 0}, "shade", broken);
    {
        orvan::test::LogCapture log;
        std::unique_ptr<GpuProgramMetal> program(GpuProgramMetal::CreateFromBlob(Context(), kMetalFragmentProgram, blob.data(), blob.size()));
        EXPECT_FALSE(program->IsUsable());
        // The text has one bracket too few. The reason is printed first, then a blank line, then
        // the source exactly as it was compiled.
        EXPECT_EQ(log.ConsoleText(), std::string("Compilation failed\nprogram_source: unbalanced brackets\n\n") + broken);
    }
    // An empty blob is not an error: the program stays usable, but it has stage -1 and no function
    // to return. The malformed blob below is marked unusable instead.
    std::unique_ptr<GpuProgramMetal> empty(GpuProgramMetal::CreateFromBlob(Context(), kMetalFragmentProgram, nullptr, 0));
    EXPECT_TRUE(empty->IsUsable());
    EXPECT_EQ(empty->GetStageKind(), -1);
    EXPECT_FALSE(empty->GetFunction(kMetalIdentityRemapKey));

    std::vector<uint8_t> outside = Blob({0xF00DCAFE, 900, 2, SourceOffsetAfter("shade"), 0, 0, 0, 0, 0}, "shade", kFragment);
    orvan::test::LogCapture log;
    std::unique_ptr<GpuProgramMetal> malformed(GpuProgramMetal::CreateFromBlob(Context(), kMetalFragmentProgram, outside.data(), outside.size()));
    EXPECT_FALSE(malformed->IsUsable());
    EXPECT_NE(log.ConsoleText().find("has a header that points outside it"), std::string::npos);
    // The one line belongs to the broken source, whose failed compile is logged too; the empty and
    // malformed blobs added none.
    EXPECT_TRUE(Libraries().size() == 1u);
}

TEST_F(MetalProgramTest, TessellatedVertexProgramsFindTheirPatchKernelAndSettleTheirFactors)
{
    const char* source =
        "struct C { float4 position [[attribute(0)]]; };\n"
        "struct P { patch_control_point<C> points; };\n"
        "[[patch(triangle, 3)]] vertex float4 tess(P in [[stage_in]]) { return float4(0); }\n"
        "kernel void patchKernel() {}\n";
    struct Case
    {
        int32_t factor;
        uint32_t perGroup;
        bool tessellation;
        int32_t expectedFactor;
        uint32_t expectedPerGroup;
        uint32_t stepFunction;
    };
    // With tessellation, a factor of 7 is raised to 8, 8 stays and 0 becomes 64; a patch count of
    // 0 is replaced, here by 10 for factor 8, while a given 4 is kept. The last row has the same
    // blob as the first but no tessellation, so 7 and 0 stay as stored and no patch kernel is
    // looked up.
    const Case cases[] = {{7, 0, true, 8, 10, 1}, {0, 4, true, 64, 4, 1}, {8, 0, true, 8, 10, 1}, {7, 0, false, 7, 0, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.factor);
        std::vector<uint8_t> blob =
            Blob({0xF00DCAFE, 36, 2, SourceOffsetAfter("tess"), 0, 0, static_cast<uint32_t>(c.factor), c.perGroup, 0}, "tess", source);
        std::unique_ptr<GpuProgramMetal> program(
            GpuProgramMetal::CreateFromBlob(Context(c.tessellation), kMetalVertexProgram, blob.data(), blob.size()));
        EXPECT_EQ(program->GetHeader().maxTessellationFactor, c.expectedFactor);
        EXPECT_EQ(program->GetHeader().patchesPerThreadgroup, c.expectedPerGroup);
        EXPECT_EQ(program->GetTessellationFactorStepFunction(), c.stepFunction);
        EXPECT_EQ(program->GetPatchKernel() != nullptr, c.tessellation);
        // The name is set after creation and must still reach the patch kernel's label.
        program->SetName("Tessellated");
        if (program->GetPatchKernel())
        {
            EXPECT_EQ(program->GetPatchKernel()->Label(), "Tessellated");
        }
    }
}

using MetalDeviceProgramTest = orvan::test::MetalDeviceTest;

TEST_F(MetalDeviceProgramTest, TheDeviceBuildsMetalProgramsAndThePlaceholder)
{
    dynamic_array<uint8_t> empty;
    GpuProgram* dummy = device->BuildGpuProgram(kMetalVertexProgram, empty, nullptr);
    EXPECT_NE(dynamic_cast<GpuProgramDummyMetal*>(dummy), nullptr);
    std::vector<uint8_t> blob = Blob({0xF00DCAFE, 36, 2, SourceOffsetAfter("shade"), 0, 0, 0, 0, 0}, "shade", kFragment);
    dynamic_array<uint8_t> data;
    for (uint8_t byte : blob)
        data.push_back(byte);
    // The pointer starts out non-null only so that the check below can see it being cleared; the
    // test never reads through it.
    ProgramParameterSet* parameters = reinterpret_cast<ProgramParameterSet*>(&data);
    GpuProgram* program = device->BuildGpuProgram(kMetalFragmentProgram, data, &parameters);
    EXPECT_EQ(parameters, nullptr);
    auto* metal = dynamic_cast<GpuProgramMetal*>(program);
    ASSERT_NE(metal, nullptr);
    EXPECT_TRUE(metal->IsUsable());
    device->LabelGpuProgram(program, "Sprites/Default");
    EXPECT_EQ(metal->GetName(), "Sprites/Default");
    // One line for two programs: the placeholder compiled nothing.
    EXPECT_EQ(Lines("library ").size(), 1u);
    device->DisposeGpuProgram(program);
    device->DisposeGpuProgram(dummy);
}
}
