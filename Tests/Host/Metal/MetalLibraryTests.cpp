/*
 * Feeds shader source text to a device and checks what its scan learns: entry points, their kinds,
 * patch details and stage inputs. Looking up functions by name then exposes those findings and
 * adds a log line for each lookup, successful or not. A table of small sources separates problems
 * that fail the compile from those that are merely reported alongside a usable library.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Host/Metal/Device.h"
#include "Host/Metal/Library.h"

namespace host::metal
{
namespace
{
// Mixes the forms the scan has to tell apart: a patch attribute in front of the stage keyword,
// control-point fields reached through a template, gaps in attribute numbers, and a commented-out
// function with an unclosed bracket.
constexpr const char* kTessellated =
    "struct ControlPoint { float4 position [[attribute(0)]]; float2 uv [[attribute(1)]]; };\n"
    "struct PatchIn { patch_control_point<ControlPoint> points; half level [[attribute(2)]]; };\n"
    "// vertex float4 commentedOut(\n"
    "[[patch(triangle, 3)]] vertex float4 tessMain(PatchIn in [[stage_in]], uint id [[patch_id]]) { return float4(0); }\n"
    "kernel void patchKernel(uint id [[thread_position_in_grid]]) {}\n"
    "struct VertexIn { float4 position [[attribute(0)]]; half4 color [[attribute(3)]]; uint2 ids [[attribute(5)]]; };\n"
    "vertex float4 plainMain(VertexIn in [[stage_in]], constant float4& g [[buffer(0)]]) { return in.position; }\n"
    "fragment half4 shade(texture2d<half> t [[texture(0)]]) { return half4(1); }\n";

TEST(MetalLibraryTest, TheScanFindsEntriesPatchesAndStageInputs)
{
    auto device = Device::Create();
    CompileError error;
    // The option turns fast math off, which is seen both in the library and as "fast-math 0" in
    // the log.
    auto library = device->NewLibraryWithSource(kTessellated, CompileOptions{false}, &error);
    ASSERT_TRUE(library);
    EXPECT_FALSE(error.reported);
    // Source order, whatever the kind of function; the commented-out one must not appear.
    EXPECT_EQ(library->FunctionNames(), (std::vector<std::string>{"tessMain", "patchKernel", "plainMain", "shade"}));
    EXPECT_EQ(library->Source(), kTessellated);
    EXPECT_FALSE(library->FastMathEnabled());

    auto tess = device->NewFunctionWithName(*library, "tessMain");
    ASSERT_TRUE(tess);
    EXPECT_EQ(tess->Type(), kFunctionTypeVertex);
    EXPECT_EQ(tess->GetPatchType(), kPatchTypeTriangle);
    EXPECT_EQ(tess->PatchControlPointCount(), 3);
    const std::vector<FunctionAttribute>& patch = tess->StageInputAttributes();
    // Two attributes come from ControlPoint, by way of the patch_control_point member, and the
    // third is PatchIn's own. The first two are marked as control-point data and the third as
    // patch data, never both.
    ASSERT_EQ(patch.size(), 3u);
    EXPECT_EQ(patch[0].attributeType, kDataTypeFloat4);
    EXPECT_EQ(patch[1].attributeIndex, 1u);
    EXPECT_EQ(patch[1].attributeType, kDataTypeFloat2);
    EXPECT_TRUE(patch[0].isPatchControlPointData && patch[1].isPatchControlPointData);
    EXPECT_FALSE(patch[0].isPatchData);
    EXPECT_EQ(patch[2].attributeIndex, 2u);
    EXPECT_EQ(patch[2].attributeType, kDataTypeHalf);
    EXPECT_TRUE(patch[2].isPatchData);
    EXPECT_FALSE(patch[2].isPatchControlPointData);

    auto plain = device->NewFunctionWithName(*library, "plainMain");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->GetPatchType(), kPatchTypeNone);
    const std::vector<FunctionAttribute>& inputs = plain->StageInputAttributes();
    ASSERT_EQ(inputs.size(), 3u);
    EXPECT_EQ(inputs[1].name, "color");
    // The second entry in the list has attribute index 3: position in the list and declared index
    // are separate things, and code must not use one for the other.
    EXPECT_EQ(inputs[1].attributeIndex, 3u);
    EXPECT_EQ(inputs[1].attributeType, kDataTypeHalf4);
    EXPECT_EQ(inputs[2].attributeType, kDataTypeUInt2);
    // Without a patch, neither flag is set on a stage input.
    EXPECT_FALSE(inputs[0].isPatchData || inputs[0].isPatchControlPointData);

    EXPECT_EQ(device->NewFunctionWithName(*library, "shade")->Type(), kFunctionTypeFragment);
    EXPECT_EQ(device->NewFunctionWithName(*library, "patchKernel")->Type(), kFunctionTypeKernel);
    EXPECT_FALSE(device->NewFunctionWithName(*library, "commentedOut"));

    const std::vector<std::string> log = device->CommandLog();
    // One line for the library and one for each of the five lookups above. Another lookup added
    // before this point would change the count.
    ASSERT_EQ(log.size(), 6u);
    // The trailing 0 makes rfind test for a prefix, so only the start of this long line is
    // compared.
    EXPECT_EQ(log[0].rfind("library L1 fast-math 0 entry tessMain entry patchKernel entry plainMain entry shade source \"struct ControlPoint", 0), 0u);
    // Newlines in the source are written as a backslash and an n, which keeps the whole library
    // entry on one line.
    EXPECT_NE(log[0].find("{ return float4(0); }\\nkernel void"), std::string::npos);
    EXPECT_EQ(log[1], "function F2 tessMain of L1");
    // A failed lookup is logged with "nil" in place of an id.
    EXPECT_EQ(log[5], "function nil commentedOut of L1");
}

TEST(MetalLibraryTest, ErrorsFailTheCompileAndWarningsAreReportedWithTheLibrary)
{
    struct Case
    {
        const char* source;
        bool compiles;
        const char* reason;
    };
    // The second and third sources differ in effect: an #error yields no library, a #warning still
    // yields one. In the last, both the directive and the open brackets sit in a comment, so
    // nothing is reported.
    const Case cases[] = {
        {"fragment half4 f() { return half4(1); \n", false, "program_source: unbalanced brackets"},
        {"#error no such feature\nfragment half4 f() { return half4(1); }\n", false, "program_source: #error no such feature"},
        {"#warning slow path\nfragment half4 f() { return half4(1); }\n", true, "program_source: #warning slow path"},
        {"// #error only in a comment ( [\nfragment half4 f() { return half4(1); }\n", true, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.source);
        // A new device for each case makes the compile the first entry in the log, which the
        // failure branch reads at index 0.
        auto device = Device::Create();
        CompileError error;
        auto library = device->NewLibraryWithSource(c.source, CompileOptions{}, &error);
        EXPECT_EQ(library != nullptr, c.compiles);
        // An empty reason stands for no report at all. The flag being set does not mean failure,
        // since the warning case sets it and still has a library.
        EXPECT_EQ(error.reported, *c.reason != '\0');
        EXPECT_EQ(error.localizedFailureReason, c.reason);
        if (library)
        {
            EXPECT_EQ(library->FunctionNames(), std::vector<std::string>{"f"});
        }
        else
        {
            EXPECT_NE(device->CommandLog()[0].find(" failed \"" + std::string(c.reason) + "\""), std::string::npos);
        }
    }
}
}
}
