/*
 * Checks which compute pipeline descriptors are accepted and which dispatches reach the command
 * log. The fixture compiles a small source and prepares a valid descriptor, a queue and an open
 * command buffer. Tests break one thing at a time and compare the reason given. Refused work shows
 * up in the device's validation errors, accepted work in its command log, and object ids are read
 * at run time instead of being fixed in the expected strings.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Host/Metal/Buffer.h"
#include "Host/Metal/CommandQueue.h"
#include "Host/Metal/ComputePipeline.h"
#include "Host/Metal/Device.h"
#include "Host/Metal/Encoders.h"
#include "Host/Metal/Library.h"

namespace host::metal
{
namespace
{
// The vertex function is there only to be offered where a kernel is required.
constexpr const char* kKernelSource =
    "kernel void grow(device float* data [[buffer(0)]]) { }\n"
    "vertex float4 vmain() { return float4(0); }\n";

class MetalComputeEncoderTest : public testing::Test
{
protected:
    // A failed assertion here keeps the test body from running, so the tests may use the library
    // without checking it again.
    void SetUp() override
    {
        device = Device::Create();
        CompileError error;
        library = device->NewLibraryWithSource(kKernelSource, CompileOptions{}, &error);
        ASSERT_TRUE(library);
        descriptor.computeFunction = device->NewFunctionWithName(*library, "grow");
        queue = device->NewCommandQueue();
        commandBuffer = queue->NewCommandBuffer();
    }

    // Picks the log lines that begin with the prefix, in log order. This keeps the set-up's own
    // entries out of the comparisons. A prefix such as "dispatch" also matches
    // "dispatch-indirect".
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
    ComputePipelineDescriptor descriptor;
    std::shared_ptr<CommandQueue> queue;
    std::shared_ptr<CommandBuffer> commandBuffer;
};

TEST_F(MetalComputeEncoderTest, PipelineDescriptorsTheLayerRefusesGiveNoState)
{
    struct Case
    {
        const char* name;
        // A plain function pointer, so the lambdas in the table can't capture; whatever they need
        // comes in as arguments.
        void (*change)(ComputePipelineDescriptor&, const Library&, Device&);
        const char* reason;
    };
    const Case cases[] = {
        {"no function", [](ComputePipelineDescriptor& d, const Library&, Device&) { d.computeFunction = nullptr; },
         "compute pipeline without a function"},
        {"vertex function", [](ComputePipelineDescriptor& d, const Library& l, Device& device) { d.computeFunction = device.NewFunctionWithName(l, "vmain"); },
         "function vmain is not a kernel function"},
        {"stage input without layout",
         [](ComputePipelineDescriptor& d, const Library&, Device&) {
             d.hasStageInput = true;
             // Attribute 0 reads buffer 4 at offset 0, but layout 4 is left unset, and that gap is
             // what gets refused.
             d.stageInput.attributes[0] = {MakeVertexFormat(kVertexComponentFloat, 3), 0, 4};
         },
         "stage-input attribute 0 reads buffer 4, which has no layout"},
    };
    for (const Case& test : cases)
    {
        // Each case changes a copy, so the fixture's descriptor stays valid for the next case and
        // for the accepted pipeline below.
        ComputePipelineDescriptor d = descriptor;
        test.change(d, *library, *device);
        CompileError error;
        EXPECT_EQ(device->NewComputePipelineState(d, &error), nullptr) << test.name;
        EXPECT_EQ(error.localizedFailureReason, test.reason) << test.name;
    }
    descriptor.hasStageInput = true;
    descriptor.stageInput.attributes[0] = {MakeVertexFormat(kVertexComponentFloat, 3), 0, 4};
    // Supplying layout 4 removes the cause of the last refusal. The stride of 12 is three 4-byte
    // floats.
    descriptor.stageInput.layouts[4] = {12, kStageInputStepThreadPositionInGridXIndexed, 1};
    // The index type is logged by width and buffer: type 1 with buffer 3 gives "index 32 at 3".
    descriptor.stageInput.indexType = 1;
    descriptor.stageInput.indexBufferIndex = 3;
    const std::shared_ptr<ComputePipelineState> state = device->NewComputePipelineState(descriptor, nullptr);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->MaxTotalThreadsPerThreadgroup(), 512u);
    const std::vector<std::string> made = Lines("compute-pipeline C");
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0], "compute-pipeline C" + std::to_string(state->Id()) + " \"\" function F" + std::to_string(descriptor.computeFunction->Id()) +
                           " stage-in a0 3@0 b4 l4 stride 12 step 2 rate 1 index 32 at 3");
}

TEST_F(MetalComputeEncoderTest, DispatchesAreCheckedAgainstTheBoundPipelineAndTheirArguments)
{
    const std::shared_ptr<ComputePipelineState> pipeline = device->NewComputePipelineState(descriptor, nullptr);
    ASSERT_NE(pipeline, nullptr);
    // Indirect arguments are three 32-bit group counts, 12 bytes in all, so 20 is the last offset
    // that fits in 32 bytes.
    const std::shared_ptr<Buffer> arguments = device->NewBuffer(32, 0);
    std::shared_ptr<CommandEncoder> encoder = commandBuffer->NewComputeEncoder();
    // Comes before a pipeline is bound, so it is refused. The encoder stays open and usable, as it
    // does after the other refusals.
    encoder->DispatchThreadgroups({1, 1, 1}, {8, 1, 1});
    encoder->SetComputePipelineState(pipeline);
    encoder->DispatchThreadgroups({4, 2, 1}, {8, 1, 1});
    encoder->DispatchThreadgroups({4, 2, 1}, {8, 0, 1});
    encoder->DispatchThreadgroupsIndirect(arguments, 20, {8, 1, 1});
    // 24 + 12 = 36 runs past the 32 bytes, whereas 20 + 12 in the call before ends exactly at 32.
    encoder->DispatchThreadgroupsIndirect(arguments, 24, {8, 1, 1});
    // In range, since 2 + 12 = 14, but the offset is not a multiple of four, as Metal requires.
    encoder->DispatchThreadgroupsIndirect(arguments, 2, {8, 1, 1});
    // Counts accepted dispatches only: one direct, one indirect.
    EXPECT_EQ(encoder->DispatchCount(), 2u);
    encoder->EndEncoding();
    // Sent after the encoder has ended, to show that it is reported and not logged.
    encoder->DispatchThreadgroups({1, 1, 1}, {8, 1, 1});
    const std::string id = std::to_string(encoder->Id());
    EXPECT_EQ(Lines("dispatch"), (std::vector<std::string>{"dispatch 4x2x1 threads 8x1x1 on E" + id,
                                                           "dispatch-indirect B" + std::to_string(arguments->Id()) + "+20 threads 8x1x1 on E" + id}));
    const std::vector<std::string> errors = device->ValidationErrors();
    // The errors stand in call order. Entry 3, for the offset of 2, is covered by this count
    // alone, as its text is not compared.
    ASSERT_EQ(errors.size(), 5u);
    EXPECT_EQ(errors[0], "dispatch 1x1x1 threads 8x1x1 on E" + id + ": dispatch without a compute pipeline");
    EXPECT_EQ(errors[1], "dispatch 4x2x1 threads 8x0x1 on E" + id + ": a threadgroup without threads");
    EXPECT_EQ(errors[2], "dispatch-indirect B" + std::to_string(arguments->Id()) + "+24 threads 8x1x1 on E" + id + ": indirect arguments outside their buffer");
    EXPECT_EQ(errors[4], "dispatch 1x1x1 threads 8x1x1 on E" + id + ": not an open compute encoder");

    // A render encoder takes no compute pipeline.
    std::shared_ptr<CommandBuffer> other = queue->NewCommandBuffer();
    std::shared_ptr<CommandEncoder> render = other->NewRenderEncoder(RenderPassDescriptor{});
    render->SetComputePipelineState(pipeline);
    // The list is never cleared, so the misplaced pipeline is the sixth entry after the five
    // above.
    EXPECT_EQ(device->ValidationErrors().size(), 6u);
    render->EndEncoding();
}
}
}
