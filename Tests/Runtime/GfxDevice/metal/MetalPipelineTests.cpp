/*
 * Turns pipeline keys into render pipelines and checks the descriptors that come out. The fixture
 * compiles small shaders, Key gathers programs, declaration, blend state, strides and an interned
 * format set, and Pipeline asks the vertex program, which looks the key up in its own cache and
 * creates what is missing. Results are read from the pipeline's descriptor, or from captured
 * console text and the device's command log when creation is refused. The last two tests need no
 * fixture and check the format set table and the vertex format conversions alone.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Host/Metal/Device.h"
#include "Host/Metal/RenderPipeline.h"
#include "Runtime/Core/EndOfFrameCallbacks.h"
#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"
#include "Runtime/GfxDevice/metal/MetalRenderPipelines.h"
#include "Runtime/GfxDevice/metal/VertexDeclarationMetal.h"
#include "Tests/Support/LogCapture.h"

namespace
{
using namespace host::metal;

// The colour sits at attribute 3 with a gap before it, so a test can tell placement by index from
// packing. For dmain, two float4 values belong to a control point and one float to the whole
// patch.
constexpr const char* kSource =
    "struct VertexIn { float4 position [[attribute(0)]]; half4 color [[attribute(3)]]; };\n"
    "vertex float4 vmain(VertexIn in [[stage_in]]) { return in.position; }\n"
    "struct ControlPoint { float4 a [[attribute(0)]]; float4 b [[attribute(1)]]; };\n"
    "struct PatchIn { patch_control_point<ControlPoint> points; float level [[attribute(2)]]; };\n"
    "[[patch(quad, 4)]] vertex float4 dmain(PatchIn in [[stage_in]]) { return float4(0); }\n"
    "fragment half4 fmain() { return half4(1); }\n";

bool Printed(const orvan::test::LogCapture& log, const std::string& text) { return log.ConsoleText().find(text) != std::string::npos; }

size_t PrintCount(const orvan::test::LogCapture& log, const std::string& text)
{
    size_t count = 0;
    for (const auto& print : log.ConsolePrints())
        count += print.second.find(text) != std::string::npos ? 1 : 0;
    return count;
}

constexpr const char* kBlendMessage = "Metal: Blending not supported for format";

class MetalPipelineTest : public testing::Test
{
protected:
    void SetUp() override
    {
        device = Device::Create();
        vertex = MakeProgram(1, "vmain", false);
        // Bindings lead from an engine channel to a shader attribute, and the declaration below
        // leads from the same channel to a stream. Together they tell which stream attribute 3
        // reads.
        GpuProgramInputBindings bindings;
        bindings.channels[kShaderChannelVertex] = 0;
        bindings.channels[kShaderChannelColor] = 3;
        vertex->SetInputBindings(bindings);
        fragment = MakeProgram(2, "fmain", false);
        fragment->SetName("Sprites/Default");
        // Position at 0 of stream 0 (float x 3), colour at 0 of stream 1 (bytes x 4).
        channels.channels[kShaderChannelVertex] = {0, 0, kVertexFormatFloat, 3};
        channels.channels[kShaderChannelColor] = {1, 0, kVertexFormatColor, 4};
        declaration = std::make_unique<VertexDeclarationMetal>(channels);
    }
    void TearDown() override
    {
        vertex.reset();
        fragment.reset();
        // Replaced cache tables are freed by the end-of-frame callbacks.
        TriggerEndOfFrameCallbacks();
        TriggerEndOfFrameCallbacks();
    }

    // A failed compile is recorded without stopping, so the program is returned all the same. The
    // tessellation flag must be in the context before the program is constructed from it.
    std::unique_ptr<GpuProgramMetal> MakeProgram(int32_t stage, const char* entry, bool tessellation)
    {
        GpuProgramMetalContext context;
        context.device = device;
        context.hasTessellation = tessellation;
        auto program = std::make_unique<GpuProgramMetal>(context);
        EXPECT_TRUE(program->InitFromSource(stage, kSource, entry));
        return program;
    }

    // The fragment program enters the key by serial, but the vertex program, declaration and blend
    // state enter by address, so those objects must outlive the key's use. The strides fit the
    // declaration: three floats take 12 bytes in stream 0, four colour bytes take 4 in stream 1.
    metal::PipeKey Key(const RenderPassFormatSet& set, const DeviceBlendState* blend = nullptr)
    {
        metal::PipeKey key = metal::MakePipeKey();
        key.vertexProgram = vertex.get();
        key.fragmentProgram = fragment->GetSerial();
        key.vertexDeclaration = declaration.get();
        key.blendState = blend;
        key.formatSet = formatSets.Intern(set);
        key.strides[0] = 12;
        key.strides[1] = 4;
        return key;
    }

    RenderPipelineState* Pipeline(const metal::PipeKey& key) { return vertex->GetRenderPipeline(key, fragment.get(), formatSets); }

    static RenderPassFormatSet Formats(std::initializer_list<uint16_t> colors, uint8_t samples = 1)
    {
        RenderPassFormatSet set{};
        for (uint16_t format : colors)
            set.colorFormats[set.colorCount++] = format;
        set.depthFormat = kPixelFormatDepth32Float;
        set.sampleCount = samples;
        return set;
    }

    std::shared_ptr<Device> device;
    std::unique_ptr<GpuProgramMetal> vertex;
    std::unique_ptr<GpuProgramMetal> fragment;
    VertexChannelsInfo channels{};
    std::unique_ptr<VertexDeclarationMetal> declaration;
    // A key stores only an index into this table, so the table that interned the set must also be
    // the one passed to GetRenderPipeline.
    MetalRenderPassFormatSets formatSets;
};

TEST_F(MetalPipelineTest, BlendEntriesBecomeAttachmentBlendingWhereTheFormatBlends)
{
    GfxRenderTargetBlend alpha;
    alpha.srcBlend = kBlendSrcAlpha;
    alpha.dstBlend = kBlendOneMinusSrcAlpha;
    alpha.blendOp = 4;       // Max
    alpha.blendOpAlpha = 9;  // an engine-only operation: adds
    GfxRenderTargetBlend maskOnly;
    // Red and alpha give mask 9. Factors and operations stay at their defaults, yet the mask alone
    // counts as a request to blend: on R32Sint it brings the message, while an untouched entry on
    // RGBA32Float stays silent.
    maskOnly.writeMask = kColorWriteR | kColorWriteA;

    struct Case
    {
        const char* name;
        GfxRenderTargetBlend target0;
        GfxRenderTargetBlend target1;
        bool separate;
        uint16_t format1;
        bool blend1;
        uint32_t mask1;
        BlendFactor source1;
        bool message;
    };
    const GfxRenderTargetBlend none;
    // In the third row the mask goes in as 9 and comes out as 15: where the format cannot blend,
    // the entry is dropped as a whole, mask included. In the fourth, entry 1 has defaults, yet
    // attachment 1 gets the source alpha factor, because entry 0 rules both attachments when
    // blending is not separate.
    const Case cases[] = {
        {"defaults on a non-blendable format", none, none, true, kPixelFormatRGBA32Float, false, 15, kBlendFactorOne, false},
        {"mask only on a blendable format", none, maskOnly, true, kPixelFormatRGBA8Unorm, true, 9, kBlendFactorOne, false},
        {"mask only on a non-blendable format", none, maskOnly, true, kPixelFormatR32Sint, false, 15, kBlendFactorOne, true},
        {"not separate: entry 0 everywhere", alpha, none, false, kPixelFormatRGBA16Float, true, 15, kBlendFactorSourceAlpha, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The key holds this object's address, which may be the same in each round. The rows give
        // attachment 1 different formats, so their format sets and keys still differ and no row is
        // answered with another's cached pipeline.
        DeviceBlendState blend{};
        blend.sourceState.renderTarget[0] = c.target0;
        blend.sourceState.renderTarget[1] = c.target1;
        blend.sourceState.separateMRTBlend = c.separate ? 1 : 0;
        orvan::test::LogCapture log;
        RenderPipelineState* pipeline = Pipeline(Key(Formats({kPixelFormatBGRA8Unorm, c.format1}), &blend));
        ASSERT_NE(pipeline, nullptr);
        const RenderPipelineColorAttachmentDescriptor& second = pipeline->Descriptor().colorAttachments[1];
        EXPECT_EQ(second.pixelFormat, c.format1);
        EXPECT_EQ(second.blendingEnabled, c.blend1);
        EXPECT_EQ(second.writeMask, c.mask1);
        EXPECT_EQ(second.sourceRGBBlendFactor, c.source1);
        EXPECT_EQ(Printed(log, kBlendMessage), c.message);
        if (c.message)
        {
            EXPECT_TRUE(Printed(log, std::string(kBlendMessage) + " " + std::to_string(kPixelFormatR32Sint)));
        }
    }
    // Entry 0's alpha blend: its factors, Max, and the engine-only operation as Add.
    DeviceBlendState blend{};
    blend.sourceState.renderTarget[0] = alpha;
    const RenderPipelineColorAttachmentDescriptor first =
        Pipeline(Key(Formats({kPixelFormatBGRA8Unorm}), &blend))->Descriptor().colorAttachments[0];
    EXPECT_TRUE(first.blendingEnabled);
    EXPECT_EQ(first.destinationRGBBlendFactor, kBlendFactorOneMinusSourceAlpha);
    EXPECT_EQ(first.rgbBlendOperation, kBlendOperationMax);
    EXPECT_EQ(first.alphaBlendOperation, kBlendOperationAdd);
    // Only the colour factors of the entry were set, so the alpha source keeps its default of One.
    EXPECT_EQ(first.sourceAlphaBlendFactor, kBlendFactorOne);
}

// Both conditions must hold: with alphaToMask set, one sample gives false and four give true,
// while four samples without the flag give false again. Those last two share a format set, so only
// the blend state's address in the key keeps their pipelines apart.
TEST_F(MetalPipelineTest, AlphaToCoverageNeedsSamplesAndTheBlendStatesMaskByte)
{
    DeviceBlendState blend{};
    blend.sourceState.alphaToMask = 1;
    DeviceBlendState noMask{};
    EXPECT_FALSE(Pipeline(Key(Formats({kPixelFormatBGRA8Unorm}, 1), &blend))->Descriptor().alphaToCoverageEnabled);
    EXPECT_TRUE(Pipeline(Key(Formats({kPixelFormatBGRA8Unorm}, 4), &blend))->Descriptor().alphaToCoverageEnabled);
    EXPECT_FALSE(Pipeline(Key(Formats({kPixelFormatBGRA8Unorm}, 4), &noMask))->Descriptor().alphaToCoverageEnabled);
    const RenderPipelineDescriptor& d = Pipeline(Key(Formats({kPixelFormatBGRA8Unorm}, 4)))->Descriptor();
    EXPECT_EQ(d.sampleCount, 4u);
    EXPECT_EQ(d.depthAttachmentPixelFormat, kPixelFormatDepth32Float);
    EXPECT_EQ(d.label, "Sprites/Default");
}

// A stream's buffer index is firstVertexBuffer plus the stream number. With 2 as the first, stream
// 0 uses layout 2 and stream 1 uses layout 3.
TEST_F(MetalPipelineTest, TheDeclarationGivesAttributesAndOneLayoutPerUsedStream)
{
    struct Case
    {
        const char* name;
        uint8_t stride0;
        uint8_t stride1;
        uint8_t stride2;
        VertexBufferLayoutDescriptor layout0;  // at first vertex buffer + 0
        VertexBufferLayoutDescriptor layout1;
    };
    const VertexBufferLayoutDescriptor unset{};
    // A stride of 0 turns into a 16-byte constant layout with step rate 0, so all vertices read
    // the same data. A stride of 255 marks the stream as unused and yields no layout.
    const Case cases[] = {
        {"plain strides", 12, 4, 255, {12, kVertexStepFunctionPerVertex, 1}, {4, kVertexStepFunctionPerVertex, 1}},
        {"stride 0 is constant", 12, 0, 255, {12, kVertexStepFunctionPerVertex, 1}, {16, kVertexStepFunctionConstant, 0}},
        // Stream 2 has a stride but no used channel reads it; stream 1 is marked unused.
        {"unused streams", 12, 255, 20, {12, kVertexStepFunctionPerVertex, 1}, unset},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        metal::PipeKey key = Key(Formats({kPixelFormatBGRA8Unorm}));
        key.firstVertexBuffer = 2;
        key.strides[0] = c.stride0;
        key.strides[1] = c.stride1;
        key.strides[2] = c.stride2;
        orvan::test::LogCapture log;
        RenderPipelineState* pipeline = Pipeline(key);
        if (c.layout1 == unset)
        {
            // The colour attribute reads a buffer without a layout: the layer refuses the descriptor.
            EXPECT_EQ(pipeline, nullptr);
            EXPECT_TRUE(Printed(log, "Metal: Error creating pipeline state (): Invalid pipeline descriptor\n"
                                     "vertex attribute 3 reads buffer 3, which has no layout\n"));
            continue;
        }
        ASSERT_NE(pipeline, nullptr);
        const VertexDescriptor& v = pipeline->Descriptor().vertexDescriptor;
        // With a declaration, the attribute's format follows the channel and not the shader type:
        // the colour is half4 in the source but is fetched as four normalised bytes.
        EXPECT_EQ(v.attributes[0], (VertexAttributeDescriptor{MakeVertexFormat(kVertexComponentFloat, 3), 0, 2}));
        EXPECT_EQ(v.attributes[3], (VertexAttributeDescriptor{MakeVertexFormat(kVertexComponentUCharNormalized, 4), 0, 3}));
        EXPECT_EQ(v.layouts[2], c.layout0);
        EXPECT_EQ(v.layouts[3], c.layout1);
        EXPECT_EQ(v.layouts[4], unset);
    }
}

// Without a declaration no channel can supply a format, so each attribute takes that of its shader
// type, float4 and half4, at offset 0 of buffer 0. The 16 bytes are enough for the larger one, and
// the constant step keeps the fetch from advancing.
TEST_F(MetalPipelineTest, ADrawWithoutStreamsReadsTheSameSixteenBytesForEveryVertex)
{
    metal::PipeKey key = Key(Formats({kPixelFormatBGRA8Unorm}));
    key.vertexDeclaration = nullptr;
    const VertexDescriptor& v = Pipeline(key)->Descriptor().vertexDescriptor;
    EXPECT_EQ(v.attributes[0], (VertexAttributeDescriptor{MakeVertexFormat(kVertexComponentFloat, 4), 0, 0}));
    EXPECT_EQ(v.attributes[3], (VertexAttributeDescriptor{MakeVertexFormat(kVertexComponentHalf, 4), 0, 0}));
    EXPECT_EQ(v.layouts[0], (VertexBufferLayoutDescriptor{16, kVertexStepFunctionConstant, 0}));
}

TEST_F(MetalPipelineTest, TessellatedProgramsLayOutControlPointAndPatchData)
{
    // The program must be replaced before Key runs, since Key stores the address of the current
    // one. This program gets no input bindings: its layout comes from the attributes dmain
    // declares, and the stride of 12 that Key sets for stream 0 does not appear in it.
    vertex = MakeProgram(1, "dmain", true);
    ASSERT_TRUE(vertex->IsTessellated());
    metal::PipeKey key = Key(Formats({kPixelFormatBGRA8Unorm}));
    key.tessellation = 1;
    key.firstVertexBuffer = 1;
    RenderPipelineState* pipeline = Pipeline(key);
    ASSERT_NE(pipeline, nullptr);
    const RenderPipelineDescriptor& d = pipeline->Descriptor();
    const host::metal::VertexFormat float4 = MakeVertexFormat(kVertexComponentFloat, 4);
    EXPECT_EQ(d.vertexDescriptor.attributes[0], (VertexAttributeDescriptor{float4, 0, 1}));
    // The second float4 starts at offset 16, so a control point takes 32 bytes in buffer 1, the
    // first vertex buffer. The patch's single float goes to the next buffer and takes 4.
    EXPECT_EQ(d.vertexDescriptor.attributes[1], (VertexAttributeDescriptor{float4, 16, 1}));
    EXPECT_EQ(d.vertexDescriptor.attributes[2], (VertexAttributeDescriptor{MakeVertexFormat(kVertexComponentFloat, 1), 0, 2}));
    EXPECT_EQ(d.vertexDescriptor.layouts[1], (VertexBufferLayoutDescriptor{32, kVertexStepFunctionPerPatchControlPoint, 1}));
    EXPECT_EQ(d.vertexDescriptor.layouts[2], (VertexBufferLayoutDescriptor{4, kVertexStepFunctionPerPatch, 1}));
    EXPECT_EQ(vertex->GetControlPointStride(), 32u);
    EXPECT_EQ(vertex->GetPatchDataStride(), 4u);
    // The program's factor (0 in the source, so 64) is clamped for the pipeline.
    EXPECT_EQ(vertex->GetHeader().maxTessellationFactor, 64);
    EXPECT_EQ(d.maxTessellationFactor, 16u);
    EXPECT_FALSE(MakeProgram(1, "dmain", false)->IsTessellated());
    EXPECT_FALSE(fragment->IsTessellated());
}

TEST_F(MetalPipelineTest, EachKeyIsCreatedOnceAndAFailureStaysCachedAsNone)
{
    const metal::PipeKey key = Key(Formats({kPixelFormatBGRA8Unorm}));
    RenderPipelineState* first = Pipeline(key);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Pipeline(key), first);
    // Another format set is another key; the same set keeps its index.
    EXPECT_NE(Pipeline(Key(Formats({kPixelFormatRGBA16Float}))), first);
    EXPECT_EQ(Pipeline(Key(Formats({kPixelFormatBGRA8Unorm}))), first);

    metal::PipeKey failing = key;
    failing.strides[1] = 255;  // the colour attribute's stream gets no layout
    orvan::test::LogCapture log;
    EXPECT_EQ(Pipeline(failing), nullptr);
    EXPECT_EQ(Pipeline(failing), nullptr);
    EXPECT_EQ(PrintCount(log, "Metal: Error creating pipeline state"), 1u);
    // The three entries are the first key, the RGBA16Float key and the failing key, whose null
    // result is stored as well. That is why the second failing request prints nothing and reaches
    // no device.
    EXPECT_EQ(vertex->CachedPipelineCount(), 3u);
    int created = 0, refused = 0;
    for (const std::string& line : device->CommandLog())
    {
        created += line.rfind("pipeline P", 0) == 0 ? 1 : 0;
        refused += line.rfind("pipeline nil", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(created, 2);
    EXPECT_EQ(refused, 1);
    // A key without a fragment program creates nothing.
    EXPECT_EQ(vertex->GetRenderPipeline(key, nullptr, formatSets), first);
    // The call above hits the cache and so can do without a fragment program. Serial 0 makes this
    // a different key, which misses, and with no fragment program to build from the result is
    // null.
    metal::PipeKey noFragment = key;
    noFragment.fragmentProgram = 0;
    EXPECT_EQ(vertex->GetRenderPipeline(noFragment, nullptr, formatSets), nullptr);
}

// An index is the order of first use, so b gets 0 although a is filled in before it. Set b differs
// from a only in sampleCount and c only in depthFormat, so both fields must count when sets are
// compared.
TEST(MetalRenderPassFormatSetsTest, IndicesFollowFirstUseAndStayValid)
{
    MetalRenderPassFormatSets sets;
    RenderPassFormatSet a{};
    a.colorFormats[0] = kPixelFormatBGRA8Unorm;
    a.colorCount = 1;
    a.sampleCount = 1;
    RenderPassFormatSet b = a;
    b.sampleCount = 4;
    RenderPassFormatSet c = a;
    c.depthFormat = kPixelFormatDepth32Float;
    EXPECT_EQ(sets.Intern(b), 0);
    EXPECT_EQ(sets.Intern(a), 1);
    EXPECT_EQ(sets.Intern(c), 2);
    EXPECT_EQ(sets.Intern(b), 0);
    EXPECT_EQ(sets.Intern(a), 1);
    ASSERT_NE(sets.Get(2), nullptr);
    EXPECT_EQ(sets.Get(2)->depthFormat, kPixelFormatDepth32Float);
    EXPECT_EQ(sets.Get(3), nullptr);
    EXPECT_EQ(sets.Count(), 3u);
}

TEST(MetalVertexFormatTest, ChannelsAndDataTypesMapToFormatsAndSizes)
{
    struct Case
    {
        ChannelInfo channel;
        host::metal::VertexFormat format;
        uint32_t size;
    };
    // The size is component count times component size: two halves make 4 bytes, four 16-bit
    // values make 8. Five components, or the enum's end value as a type, give the invalid format
    // and size 0.
    const Case cases[] = {
        {{0, 0, kVertexFormatFloat, 3}, MakeVertexFormat(kVertexComponentFloat, 3), 12},
        {{0, 0, kVertexFormatFloat16, 2}, MakeVertexFormat(kVertexComponentHalf, 2), 4},
        {{0, 0, kVertexFormatColor, 4}, MakeVertexFormat(kVertexComponentUCharNormalized, 4), 4},
        {{0, 0, kVertexFormatSNorm16, 4}, MakeVertexFormat(kVertexComponentShortNormalized, 4), 8},
        {{0, 0, kVertexFormatSInt32, 1}, MakeVertexFormat(kVertexComponentInt, 1), 4},
        {{0, 0, kVertexFormatFloat, 5}, kVertexFormatInvalid, 0},
        {{0, 0, kVertexFormatCount, 1}, kVertexFormatInvalid, 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(VertexChannelToMTLVertexFormat(c.channel), c.format);
        EXPECT_EQ(VertexFormatSize(c.format), c.size);
    }
    host::metal::VertexFormat format = kVertexFormatInvalid;
    // float3 takes 12 bytes, rounded up to 16; half3 6, rounded up to 8.
    EXPECT_EQ(MTLDataTypeToVertexFormatAndSize(kDataTypeFloat3, &format), 16u);
    EXPECT_EQ(format, MakeVertexFormat(kVertexComponentFloat, 3));
    EXPECT_EQ(MTLDataTypeToVertexFormatAndSize(kDataTypeHalf3, &format), 8u);
    EXPECT_EQ(MTLDataTypeToVertexFormatAndSize(kDataTypeUInt2, &format), 8u);
    EXPECT_EQ(format, MakeVertexFormat(kVertexComponentUInt, 2));
    // The variable still holds the valid UInt2 format here, so this shows that an unsupported type
    // overwrites it instead of leaving it untouched.
    EXPECT_EQ(MTLDataTypeToVertexFormatAndSize(kDataTypeNone, &format), 0u);
    EXPECT_EQ(format, kVertexFormatInvalid);
}
}
