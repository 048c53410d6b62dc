/*
 * Exercises render pipelines and encoders: which descriptors are refused, which draws pass the
 * checks on bound state, and how state commands are logged. The fixture supplies a valid
 * descriptor, small buffers and a helper that opens an encoder on a fresh command buffer. Draws
 * are sent in deliberate sequences in which each step mends or breaks one condition. Accepted
 * commands are then read from the log and refused ones from the validation errors. Further tests
 * cover CPU writes made between encoding and execution, and patch draws.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Host/Metal/Buffer.h"
#include "Host/Metal/CommandQueue.h"
#include "Host/Metal/Device.h"
#include "Host/Metal/Encoders.h"
#include "Host/Metal/Library.h"
#include "Host/Metal/RenderPipeline.h"
#include "Host/Metal/Texture.h"

namespace host::metal
{
namespace
{
constexpr const char* kSource =
    "struct In { float4 position [[attribute(0)]]; };\n"
    "vertex float4 vmain(In in [[stage_in]]) { return in.position; }\n"
    "fragment half4 fmain() { return half4(1); }\n";

// Holds what a valid draw needs, with buffer sizes chosen so that some ranges end exactly at the
// buffer's end. The device is new for each test, so errors and ids don't carry over.
class MetalRenderEncoderTest : public testing::Test
{
protected:
    void SetUp() override
    {
        device = Device::Create();
        CompileError error;
        library = device->NewLibraryWithSource(kSource, CompileOptions{}, &error);
        ASSERT_TRUE(library);
        descriptor.vertexFunction = device->NewFunctionWithName(*library, "vmain");
        descriptor.fragmentFunction = device->NewFunctionWithName(*library, "fmain");
        // Attribute 0 takes four floats at offset 0 of buffer 1. The layout for that same index 1
        // has a stride of 16, the size of those four floats.
        descriptor.vertexDescriptor.attributes[0] = {MakeVertexFormat(kVertexComponentFloat, 4), 0, 1};
        descriptor.vertexDescriptor.layouts[1] = {16, kVertexStepFunctionPerVertex, 1};
        descriptor.colorAttachments[0].pixelFormat = kPixelFormatBGRA8Unorm;
        target = device->NewTexture(TextureDescriptor::Texture2D(kPixelFormatBGRA8Unorm, 4, 4));
        // Room for four 16-byte vertices: three drawn from offset 16 end exactly at 64.
        vertices = device->NewBuffer(64, 0);
        // Holds six 16-bit or three 32-bit indices.
        indices = device->NewBuffer(12, 0);
        queue = device->NewCommandQueue();
    }

    // Opens an encoder on a new command buffer and keeps that buffer in the fixture, so that a
    // test can commit it later. A second call replaces the kept buffer, so commit the first before
    // calling again if its work has to run.
    std::shared_ptr<CommandEncoder> Encoder()
    {
        commandBuffer = queue->NewCommandBuffer();
        RenderPassDescriptor pass;
        pass.colorAttachments[0].texture = target;
        return commandBuffer->NewRenderEncoder(pass);
    }

    // Returns the log lines starting with the prefix, in order, so that tests can ignore the
    // entries made by set-up.
    std::vector<std::string> Lines(const std::string& prefix) const
    {
        std::vector<std::string> lines;
        for (const std::string& line : device->CommandLog())
            if (line.rfind(prefix, 0) == 0)
                lines.push_back(line);
        return lines;
    }

    std::shared_ptr<Device> device;
    std::shared_ptr<Library> library;
    RenderPipelineDescriptor descriptor;
    std::shared_ptr<Texture> target;
    std::shared_ptr<Buffer> vertices;
    std::shared_ptr<Buffer> indices;
    std::shared_ptr<CommandQueue> queue;
    std::shared_ptr<CommandBuffer> commandBuffer;
};

TEST_F(MetalRenderEncoderTest, PipelineDescriptorsTheLayerRefusesGiveNoState)
{
    struct Case
    {
        const char* name;
        // Changes a copy of the valid descriptor, so each refusal has a single cause.
        void (*change)(RenderPipelineDescriptor&);
        const char* reason;
    };
    const Case cases[] = {
        {"no vertex function", [](RenderPipelineDescriptor& d) { d.vertexFunction = nullptr; }, "render pipeline without a vertex function"},
        {"fragment as vertex", [](RenderPipelineDescriptor& d) { d.vertexFunction = d.fragmentFunction; },
         "function fmain is not a vertex function"},
        {"attribute without format", [](RenderPipelineDescriptor& d) { d.vertexDescriptor.attributes[0].format = kVertexFormatInvalid; },
         "vertex attribute 0 (position) has no format in the vertex descriptor"},
        {"attribute without layout", [](RenderPipelineDescriptor& d) { d.vertexDescriptor.layouts[1].stride = 0; },
         "vertex attribute 0 reads buffer 1, which has no layout"},
        {"unsupported samples", [](RenderPipelineDescriptor& d) { d.sampleCount = 8; }, "sample count 8 is not supported"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The copy keeps one case's damage from reaching the next, and leaves the fixture's
        // descriptor good for the pipeline made after the loop.
        RenderPipelineDescriptor d = descriptor;
        c.change(d);
        CompileError error;
        EXPECT_EQ(device->NewRenderPipelineState(d, &error), nullptr);
        EXPECT_TRUE(error.reported);
        EXPECT_EQ(error.localizedFailureReason, c.reason);
        // A refusal must be the newest log entry, with the same reason as the error object. No
        // pipeline id appears, just "nil".
        EXPECT_EQ(device->CommandLog().back(), "pipeline nil failed \"" + std::string(c.reason) + "\"");
    }
    CompileError error;
    descriptor.label = "Sprite";
    auto pipeline = device->NewRenderPipelineState(descriptor, &error);
    // The untouched descriptor has to pass, otherwise the refusals above might stem from the
    // fixture and not from the changes.
    ASSERT_NE(pipeline, nullptr);
    EXPECT_FALSE(error.reported);
    // The entry spells out the state a draw depends on: functions, sample count, colour format,
    // then each attribute with its format, offset and buffer, and each layout with its stride.
    EXPECT_EQ(device->CommandLog().back(), "pipeline P" + std::to_string(pipeline->Id()) + " \"Sprite\" vertex F" +
                                               std::to_string(descriptor.vertexFunction->Id()) + " fragment F" +
                                               std::to_string(descriptor.fragmentFunction->Id()) + " samples 1 colour0 80 a0 " +
                                               std::to_string(MakeVertexFormat(kVertexComponentFloat, 4)) + "@0 b1 l1 stride 16 step 1 rate 1");
}

// The same triangle is drawn again after each change to the bound state, so the errors show which
// condition is checked at that point. A refused draw is neither logged as a draw nor counted.
TEST_F(MetalRenderEncoderTest, DrawsAreCheckedAgainstTheBoundState)
{
    auto pipeline = device->NewRenderPipelineState(descriptor, nullptr);
    // Differs only in expecting a depth attachment, which the fixture's pass does not have.
    RenderPipelineDescriptor depthDescriptor = descriptor;
    depthDescriptor.depthAttachmentPixelFormat = kPixelFormatDepth32Float;
    auto depthPipeline = device->NewRenderPipelineState(depthDescriptor, nullptr);
    ASSERT_TRUE(pipeline && depthPipeline);
    auto encoder = Encoder();
    ASSERT_TRUE(encoder);
    device->ClearCommandLog();

    // Nothing is bound yet, so the missing pipeline is reported first, before the missing vertex
    // buffer.
    encoder->DrawPrimitives(kPrimitiveTypeTriangle, 0, 3, 1);
    encoder->SetRenderPipelineState(depthPipeline);
    // The pass has depth format 0 and the pipeline wants 252. The vertex buffer is still missing
    // too, but one draw gives one error.
    encoder->DrawPrimitives(kPrimitiveTypeTriangle, 0, 3, 1);
    encoder->SetRenderPipelineState(pipeline);
    // The formats now agree, which lets the check get as far as layout 1, still without a buffer.
    encoder->DrawPrimitives(kPrimitiveTypeTriangle, 0, 3, 1);
    const std::shared_ptr<Buffer> streams[] = {vertices};
    const uint64_t offsets[] = {16};
    // Binds the vertices at index 1, the one the layout reads. This was the last missing piece, so
    // the next draw is accepted.
    encoder->SetBuffers(kBindingStageVertex, streams, offsets, 1, 1);
    encoder->DrawPrimitives(kPrimitiveTypeTriangle, 0, 3, 1);
    encoder->SetBufferOffset(kBindingStageVertex, 32, 1);
    // Nothing is bound at index 2, so there is no buffer whose offset could be moved; the call is
    // refused on its own, without a draw.
    encoder->SetBufferOffset(kBindingStageVertex, 0, 2);
    // Six 16-bit indices fill the buffer; from offset 2 they run past it.
    encoder->DrawIndexedPrimitives(kPrimitiveTypeTriangle, 6, kIndexTypeUInt16, indices, 0, 2);
    // Six 16-bit indices take 12 bytes, and 2 + 12 = 14 passes the end of the 12-byte buffer.
    encoder->DrawIndexedPrimitives(kPrimitiveTypeTriangle, 6, kIndexTypeUInt16, indices, 2, 1);
    // Three 32-bit indices also take 12 bytes and just fit: the check has to use the index size,
    // not the count alone.
    encoder->DrawIndexedPrimitives(kPrimitiveTypeTriangle, 3, kIndexTypeUInt32, indices, 0, 1);
    encoder->EndEncoding();
    encoder->DrawPrimitives(kPrimitiveTypeTriangle, 0, 3, 1);
    // One plain and two indexed draws were accepted. The draw with two instances counts once.
    EXPECT_EQ(encoder->DrawCount(), 3u);

    const std::string e = " on E" + std::to_string(encoder->Id());
    const std::string b = std::to_string(indices->Id());
    // The full list is compared, so it also shows that the accepted calls raised no error. A
    // draw's error starts with the text that its log line would have had.
    EXPECT_EQ(device->ValidationErrors(),
              (std::vector<std::string>{
                  "draw triangle start 0 count 3 instances 1" + e + ": draw without a render pipeline",
                  "draw triangle start 0 count 3 instances 1" + e + ": depth attachment has format 0, pipeline P" +
                      std::to_string(depthPipeline->Id()) + " 252",
                  "draw triangle start 0 count 3 instances 1" + e + ": vertex buffer layout 1 has no buffer",
                  "buffer offset 0 at 2" + e + " without a buffer it fits",
                  "draw-indexed triangle count 6 type 16 B" + b + "+2 instances 1" + e + ": indices outside B" + b + " of 12 bytes",
                  "draw triangle start 0 count 3 instances 1" + e + ": not an open render encoder",
              }));
    EXPECT_EQ(Lines("draw"), (std::vector<std::string>{
                                 "draw triangle start 0 count 3 instances 1" + e,
                                 "draw-indexed triangle count 6 type 16 B" + b + "+0 instances 2" + e,
                                 "draw-indexed triangle count 3 type 32 B" + b + "+0 instances 1" + e,
                             }));
    // The prefix matches both the binding and the later offset change. The refused change at index
    // 2 has left no line.
    EXPECT_EQ(Lines("vertex buffer"), (std::vector<std::string>{"vertex buffer 1 B" + std::to_string(vertices->Id()) + "+16" + e,
                                                                "vertex buffer-offset 1 +32" + e}));
}

// Each setter has to leave one log line, in call order, with its values and the encoder's id.
TEST_F(MetalRenderEncoderTest, StateCommandsAreLoggedAndRefusedOutsideRenderEncoders)
{
    auto encoder = Encoder();
    encoder->SetCullMode(kCullModeBack);
    encoder->SetFrontFacingWinding(kWindingCounterClockwise);
    // These values are exact in binary, so they print as short decimals that can be compared as
    // text.
    encoder->SetDepthBias(-1.5f, -2.25f, 0.0f);
    encoder->SetDepthClipMode(kDepthClipModeClamp);
    encoder->SetTriangleFillMode(kTriangleFillModeLines);
    encoder->SetStencilReferenceValue(3);
    encoder->SetViewport({0, 0, 640, 480, 0, 1});
    encoder->SetScissorRect({1, 2, 3, 4});
    encoder->EndEncoding();
    commandBuffer->Commit();
    auto blitBuffer = queue->NewCommandBuffer();
    auto blit = blitBuffer->NewBlitEncoder();
    // A blit encoder has no cull state. The call gives an error that names the blit encoder, and
    // nothing is added to the log for it.
    blit->SetCullMode(kCullModeNone);
    const std::string e = " on E" + std::to_string(encoder->Id());
    std::vector<std::string> state;
    // Selects by the encoder's id rather than by a prefix, since every command starts with a
    // different word. The line that records the encoder's creation is excluded.
    for (const std::string& line : device->CommandLog())
        if (line.find(e) != std::string::npos && line.rfind("render encoder", 0) != 0)
            state.push_back(line);
    EXPECT_EQ(state, (std::vector<std::string>{"cull 2" + e, "winding 1" + e, "depth-bias -1.5 -2.25 0" + e, "depth-clip 1" + e, "fill 1" + e,
                                               "stencil-ref 3" + e, "viewport 0 0 640 480 0 1" + e, "scissor 1 2 3 4" + e}));
    EXPECT_EQ(device->ValidationErrors(),
              (std::vector<std::string>{"cull 0 on E" + std::to_string(blit->Id()) + ", which is not an open render encoder"}));
}

// Strict mode: bytes a draw reads that the CPU changes before its command buffer runs are an
// error; changes after the draw ran, past what it reads, or without strict mode are not.
TEST_F(MetalRenderEncoderTest, StrictModeCatchesCpuWritesToWhatADrawReadsBeforeItRuns)
{
    auto pipeline = device->NewRenderPipelineState(descriptor, nullptr);
    ASSERT_TRUE(pipeline);
    // Larger than the drawn range, so a byte can be changed in the buffer and still lie outside
    // what the draw reads.
    const std::shared_ptr<Buffer> big = device->NewBuffer(256, 0);
    struct Case
    {
        const char* name;
        bool strict;
        // Three 16-byte vertices from offset 64 cover bytes 64 to 111.
        size_t changedByte;  // in `big`, bound at offset 64 with 16-byte vertices, of which the draw reads 3
        size_t errors;
    };
    // Byte 70 lies inside the first drawn vertex, and 112 is the first byte after the last one.
    // The third case repeats the first write with the mode off.
    const Case cases[] = {
        {"a drawn vertex", true, 70, 1},
        {"past the drawn vertices", true, 112, 0},
        {"not strict", false, 70, 0},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        // Set before encoding, so that the draw is recorded under the mode being tested.
        device->SetCheckCpuWritesAfterEncode(test.strict);
        // Errors pile up on the one device over all cases, so each case looks only at the growth.
        const size_t before = device->ValidationErrors().size();
        auto encoder = Encoder();
        encoder->SetRenderPipelineState(pipeline);
        const std::shared_ptr<Buffer> streams[] = {big};
        const uint64_t offsets[] = {64};
        encoder->SetBuffers(kBindingStageVertex, streams, offsets, 1, 1);
        encoder->DrawPrimitives(kPrimitiveTypeTriangle, 0, 3, 1);
        encoder->EndEncoding();
        // Written between encoding and commit, the window strict mode watches. Adding 1 changes
        // the byte whatever it held, even 255, which wraps to 0; storing a fixed value might leave
        // it as it was.
        static_cast<uint8_t*>(big->Contents())[test.changedByte] += 1;
        commandBuffer->Commit();
        commandBuffer->WaitUntilCompleted();
        // The errors are read only after the work has run, since the change is detected at
        // execution and not at the write.
        device->WaitUntilIdle();
        const std::vector<std::string> errors = device->ValidationErrors();
        ASSERT_EQ(errors.size() - before, test.errors);
        if (test.errors != 0)
        {
            // The message gives the start of the range, +64, not the changed byte 70, and names
            // the draw that reads it.
            EXPECT_EQ(errors.back(), "B" + std::to_string(big->Id()) + "+64 changed on the CPU after draw triangle start 0 count 3 instances 1 on E" +
                                         std::to_string(encoder->Id()) + " was encoded");
        }
    }
    // An index range is checked exactly: the draw reads six 16-bit indices from offset 0.
    device->SetCheckCpuWritesAfterEncode(true);
    auto encoder = Encoder();
    encoder->SetRenderPipelineState(pipeline);
    const std::shared_ptr<Buffer> streams[] = {vertices};
    const uint64_t offsets[] = {0};
    encoder->SetBuffers(kBindingStageVertex, streams, offsets, 1, 1);
    encoder->DrawIndexedPrimitives(kPrimitiveTypeTriangle, 6, kIndexTypeUInt16, indices, 0, 1);
    encoder->EndEncoding();
    const size_t before = device->ValidationErrors().size();
    // Byte 11 is the last one the draw reads: 6 indices of 2 bytes cover 0 to 11. The vertices are
    // left alone, so exactly one error is expected.
    static_cast<uint8_t*>(indices->Contents())[11] += 1;
    commandBuffer->Commit();
    commandBuffer->WaitUntilCompleted();
    device->WaitUntilIdle();
    EXPECT_EQ(device->ValidationErrors().size() - before, 1u);
    device->SetCheckCpuWritesAfterEncode(false);
}

// Goes through the conditions of a patch draw one after another: a tessellating pipeline, a factor
// buffer, then a matching number of control points. Only the last draw meets all three.
TEST_F(MetalRenderEncoderTest, PatchDrawsNeedATessellatingPipelineOfTheirControlPointsAndFactors)
{
    CompileError error;
    const std::shared_ptr<Library> patches = device->NewLibraryWithSource(
        "struct P { float4 p [[attribute(0)]]; };\nstruct In { patch_control_point<P> points; };\n"
        "[[patch(triangle, 3)]] vertex float4 tmain(In in [[stage_in]]) { return float4(0); }\n",
        CompileOptions{}, &error);
    ASSERT_TRUE(patches);
    // Keeps the fixture's fragment function, colour format and attribute 0. Just the vertex
    // function and the layout's step have to change for patches.
    RenderPipelineDescriptor tessellated = descriptor;
    tessellated.vertexFunction = device->NewFunctionWithName(*patches, "tmain");
    // The buffer now advances once per control point instead of once per vertex; the stride stays
    // at 16.
    tessellated.vertexDescriptor.layouts[1] = {16, kVertexStepFunctionPerPatchControlPoint, 1};
    auto patchPipeline = device->NewRenderPipelineState(tessellated, nullptr);
    auto plainPipeline = device->NewRenderPipelineState(descriptor, nullptr);
    ASSERT_TRUE(patchPipeline && plainPipeline);
    const std::shared_ptr<Buffer> factors = device->NewBuffer(64, 0);
    auto encoder = Encoder();
    const std::shared_ptr<Buffer> streams[] = {vertices};
    const uint64_t offsets[] = {0};
    // The vertex buffer is bound before the first draw, so a missing buffer can't be the cause of
    // any refusal below.
    encoder->SetBuffers(kBindingStageVertex, streams, offsets, 1, 1);
    encoder->SetRenderPipelineState(plainPipeline);
    // Three control points per patch and four patches, without an index buffer. It is refused
    // because the plain pipeline does not tessellate.
    encoder->DrawPatches(3, 0, 4, nullptr, 0, 1, 0);
    encoder->SetRenderPipelineState(patchPipeline);
    // The same draw with the right pipeline now fails on the missing factor buffer.
    encoder->DrawPatches(3, 0, 4, nullptr, 0, 1, 0);
    encoder->SetTessellationFactorBuffer(factors, 0, 0);
    // Asks for 4 control points where the function declares patch(triangle, 3).
    encoder->DrawPatches(4, 0, 4, nullptr, 0, 1, 0);
    encoder->DrawPatches(3, 0, 4, nullptr, 0, 1, 0);
    encoder->EndEncoding();
    // Just the last of the four draws counts, and it is also the only one in the log.
    EXPECT_EQ(encoder->DrawCount(), 1u);
    const std::vector<std::string> errors = device->ValidationErrors();
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_NE(errors[0].find("the pipeline does not tessellate"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("no tessellation factor buffer"), std::string::npos) << errors[1];
    EXPECT_NE(errors[2].find("the vertex function has 3 control points"), std::string::npos) << errors[2];
    EXPECT_EQ(Lines("draw-patches").size(), 1u);
}
}
}
