/*
 * Runs compute programs on the Metal device over a host that records its commands, and reads the
 * result back from the command log, the validation errors and the console text. A program starts
 * as a blob of kernel source plus threadgroup size; it is built, prepared, given its constants and
 * buffers, and then dispatched. The dispatch checks come after SubmitPendingWork, so that the
 * recorded work has been handed over first. The fixture remembers what its helpers made and gives
 * it back before the base teardown runs.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GfxComputeDescs.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/RenderPassSetup.h"
#include "Runtime/GfxDevice/metal/ComputeProgramMetal.h"
#include "Tests/Runtime/GfxDevice/metal/MetalDeviceFixture.h"

namespace
{
constexpr const char* kKernel = "kernel void computeMain(device float* data [[buffer(0)]], uint id [[thread_position_in_grid]]) { data[id] = 1; }\n";

using orvan::test::HasPart;

// Source followed by the threadgroup size, as compute programs are stored.
std::vector<uint8_t> Blob(const std::string& source, uint32_t x, uint32_t y, uint32_t z)
{
    // The string's terminator is not copied, so the blob is the source length plus 12 bytes. Each
    // size is stored low byte first: 64 becomes 64, 0, 0, 0, and 300 would become 44, 1, 0, 0.
    std::vector<uint8_t> blob(source.begin(), source.end());
    for (uint32_t value : {x, y, z})
        for (int byte = 0; byte < 4; ++byte)
            blob.push_back(static_cast<uint8_t>(value >> (8 * byte)));
    return blob;
}

class MetalComputeTest : public orvan::test::MetalDeviceTest
{
protected:
    void TearDown() override
    {
        // Taken by reference because DisposeComputeProgram wants the address of the stored
        // pointer. Programs and buffers go back first, then the pending work is submitted, and the
        // base teardown comes last because all of these calls still need the device.
        for (ComputeProgram*& program : programs)
            device->DisposeComputeProgram(&program);
        for (GfxBuffer* buffer : buffers)
            device->ReleaseGpuBuffer(buffer);
        device->SubmitPendingWork();
        MetalDeviceTest::TearDown();
    }

    // Returns null when the device refuses the blob. A null is not recorded, so TearDown disposes
    // just the programs that exist, and the failure tests can use the same helper.
    ComputeProgram* Build(const std::string& source, uint32_t x = 64, uint32_t y = 1, uint32_t z = 1, const char* name = "Shader.kernel")
    {
        const std::vector<uint8_t> blob = Blob(source, x, y, z);
        ComputeProgram* program = device->BuildComputeProgram(blob.data(), blob.size(), name);
        if (program != nullptr)
            programs.push_back(program);
        return program;
    }

    // Makes a buffer of 4-byte elements, so {1, 2, 3, 4} gives 16 bytes. Tests name it by `id` in
    // bindings and dispatches, while its place in `buffers` follows the order of creation.
    // TearDown releases it.
    GfxBuffer* ComputeBuffer(ComputeBufferID id, const std::vector<uint32_t>& words)
    {
        GfxBufferDesc desc;
        desc.size = words.size() * 4;
        desc.target = 0x110;
        desc.stride = 4;
        desc.bufferID = id;
        GfxBuffer* buffer = device->AllocateGpuBuffer(desc);
        device->FillNewGpuBuffer(buffer, words.data(), 0);
        buffers.push_back(buffer);
        return buffer;
    }

    std::vector<ComputeProgram*> programs;
    std::vector<GfxBuffer*> buffers;
};

TEST_F(MetalComputeTest, AProgramIsTheBlobsKernelWithTheThreadgroupSizeItEndsWith)
{
    orvan::test::LogCapture log;
    // 16 * 16 * 4 = 1024 threads, twice the limit named in the message. The capture has to exist
    // before Build, since the message comes out while the program is being made.
    ComputeProgram* program = Build(kKernel, 16, 16, 4, "Blur.Horizontal");
    ASSERT_NE(program, nullptr);
    // 1024 threads on a device that runs 512 per threadgroup: said, and the program is still made.
    EXPECT_EQ(log.ConsoleText(),
              "Metal: Compute shader (Blur.Horizontal) has 1024 threads in a threadgroup which is more than the supported max of 512 in "
              "this device\n");
    const std::vector<std::string> libraries = Log("library L");
    ASSERT_EQ(libraries.size(), 1u);
    // The compiled text is the source alone: the threadgroup bytes are not part of it.
    EXPECT_TRUE(HasPart(libraries[0], "entry computeMain source \"kernel void computeMain(")) << libraries[0];
    EXPECT_TRUE(HasPart(libraries[0], "= 1; }\\n\"")) << libraries[0];
    ASSERT_EQ(Log("compute-pipeline C").size(), 1u);
    EXPECT_TRUE(HasPart(Log("compute-pipeline C")[0], "\"Blur.Horizontal\" function F")) << Log("compute-pipeline C")[0];

    device->PrepareComputeProgram(program);
    // Nothing is bound, although the kernel declares a buffer: this test looks at the sizes alone
    // and still expects no validation error.
    device->BindComputeResources(ComputeResourceBindings{});
    // 2x3x1 counts threadgroups, not threads. With 16x16x4 threads in each, the log line stands
    // for 6 groups of 1024, or 6144 threads.
    device->RunComputeKernel(&program, 2, 3, 1);
    device->SubmitPendingWork();
    EXPECT_TRUE(host->ValidationErrors().empty()) << host->ValidationErrors().front();
    const std::vector<std::string> dispatches = Log("dispatch");
    ASSERT_EQ(dispatches.size(), 1u);
    EXPECT_TRUE(HasPart(dispatches[0], "dispatch 2x3x1 threads 16x16x4 on E")) << dispatches[0];
}

TEST_F(MetalComputeTest, ProgramsThatCannotBeMadeAreNoneAndSayWhy)
{
    struct Case
    {
        const char* name;
        std::string source;
        const char* message;
    };
    // Each source fails one stage later or earlier than its neighbours. The first compiles but has
    // no function of the expected name, the second does not compile at all, and the third compiles
    // and has the name but is a vertex function, so it fails at the pipeline.
    const Case cases[] = {
        {"no computeMain", "kernel void other(device float* d [[buffer(0)]]) { }\n", "Metal: Failed to get shader entry point\n"},
        {"does not compile", "#error broken\nkernel void computeMain() { }\n", "Metal: Failed to create compute library\n"},
        {"not a kernel", "vertex float4 computeMain() { return float4(0); }\n",
         "Metal: Error creating compute pipeline state: Invalid compute pipeline descriptor\nfunction computeMain is not a kernel function\n"},
    };
    for (const Case& test : cases)
    {
        orvan::test::LogCapture log;
        EXPECT_EQ(Build(test.source), nullptr) << test.name;
        EXPECT_TRUE(HasPart(log.ConsoleText(), test.message)) << test.name << ": " << log.ConsoleText();
    }
    orvan::test::LogCapture log;
    // Eight bytes cannot hold the 12 bytes of threadgroup size, so there is no source to split
    // off. The device answers with the library message instead of reading outside the array.
    const uint8_t tooShort[8] = {};
    EXPECT_EQ(device->BuildComputeProgram(tooShort, sizeof(tooShort), "Short.kernel"), nullptr);
    EXPECT_EQ(log.ConsoleText(), "Metal: Failed to create compute library\n");
    // A failed pipeline is kept as none: the key is not tried again.
    EXPECT_EQ(device->GetComputePipelines().Count(), 1u);
}

TEST_F(MetalComputeTest, DestroyingAProgramDropsItsPipeline)
{
    ComputeProgram* program = Build(kKernel);
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(device->GetComputePipelines().Count(), 1u);
    // The pointer is disposed through its slot in the list and then removed, otherwise TearDown
    // would dispose the same slot again.
    device->DisposeComputeProgram(&programs.back());
    programs.pop_back();
    EXPECT_EQ(device->GetComputePipelines().Count(), 0u);
    // Cleared so that the counts below belong to the second build. One library and one pipeline
    // show that the same source was compiled afresh and nothing was left over from the disposed
    // program.
    host->ClearCommandLog();
    ASSERT_NE(Build(kKernel), nullptr);
    EXPECT_EQ(Log("library L").size(), 1u);
    EXPECT_EQ(Log("compute-pipeline C").size(), 1u);
}

// Binding a program ends the open pass; its encoder lives in the render command buffer, between
// the passes around it, and gets the constant bytes and buffers before the dispatch.
TEST_F(MetalComputeTest, ADispatchGetsItsConstantsAndBuffersInTheRenderCommandBuffer)
{
    ComputeProgram* program = Build(kKernel);
    ASSERT_NE(program, nullptr);
    ComputeBuffer(31, {1, 2, 3, 4});
    ComputeBuffer(32, {0, 0, 0, 0});
    // The clear leaves a render encoder open, which gives PrepareComputeProgram a pass to end.
    // Clearing the log afterwards keeps that pass's setup out of the order checks.
    device->ClearTargets(1, ColorRGBAf{0, 0, 0, 1}, 1.0f, 0);
    ASSERT_TRUE(device->GetCommandState().renderEncoder);
    host->ClearCommandLog();

    device->PrepareComputeProgram(program);
    EXPECT_FALSE(device->GetCommandState().renderEncoder);
    const float constants[8] = {0.5f, 0.25f, 2.0f, 4.0f, 8.0f, 16.0f, 32.0f, 64.0f};
    // Two 16-byte constant buffers are cut from one 32-byte array: the first is 0.5 to 4.0, the
    // second starts at byte 16 with 8.0. The bind point of -1 leaves the second one unbound, so it
    // gets no entry.
    const uint32_t sizes[2] = {16, 16};
    const uint32_t offsets[2] = {0, 16};
    const int32_t bindPoints[2] = {2, -1};
    device->WriteComputeConstantBuffers(2, nullptr, 3, constants, sizes, offsets, bindPoints);
    const ComputeBufferID inputs[1] = {31};
    const int32_t inputPoints[1] = {0};
    const ComputeBufferID outputs[1] = {32};
    const int32_t outputPoints[1] = {1};
    // The read buffer goes to point 0 and the written one to point 1, clear of the constants at
    // point 2. The description refers to the local arrays, so they have to be alive when
    // BindComputeResources reads them.
    ComputeResourceBindings resources;
    resources.inputCount = 1;
    resources.inputBuffers = inputs;
    resources.inputBindPoints = inputPoints;
    resources.outputCount = 1;
    resources.outputBuffers = outputs;
    resources.outputBindPoints = outputPoints;
    device->BindComputeResources(resources);
    device->RunComputeKernel(&program, 4, 1, 1);
    // RunComputeKernel has closed its encoder by the time it returns. The check after it looks at
    // buffers[1], which is buffer 32, the kernel's output and the second one created.
    EXPECT_FALSE(device->GetCommandState().computeEncoder);
    // CPU reads of what the kernel wrote wait for the command buffer that ran it.
    EXPECT_EQ(static_cast<BufferMetal*>(buffers[1])->lastGpuWriter, device->GetCommandState().renderCommandBuffer);

    // Only the bound buffer is laid out; its bytes are the first 16.
    const MetalConstantBufferState& state = device->GetComputeConstantBuffers();
    ASSERT_EQ(state.GetEntries().size(), 1u);
    ASSERT_NE(state.EntryBytes(0), nullptr);
    EXPECT_EQ(std::memcmp(state.EntryBytes(0), constants, 16), 0);
    EXPECT_EQ(state.GetEntries()[0].bindIndex[0], 2);
    device->SubmitPendingWork();
    EXPECT_TRUE(host->ValidationErrors().empty()) << host->ValidationErrors().front();

    // The log lines are joined into one string so that positions in it can be compared as an order
    // in time.
    const std::string log = [&] {
        std::string all;
        for (const std::string& line : host->CommandLog())
            all += line + "\n";
        return all;
    }();
    const size_t pipeline = log.find("compute-pipeline C");
    const size_t bound = log.find("compute buffers 0..2 B");
    const size_t dispatch = log.find("dispatch 4x1x1 threads 64x1x1");
    // These have to come before the order checks: npos is the largest size_t, so a missing
    // dispatch would otherwise pass as coming after the buffers.
    ASSERT_NE(pipeline, std::string::npos) << log;
    ASSERT_NE(bound, std::string::npos) << log;
    ASSERT_NE(dispatch, std::string::npos) << log;
    EXPECT_LT(pipeline, bound);
    EXPECT_LT(bound, dispatch);
}

TEST_F(MetalComputeTest, IndirectDispatchesReadTheirCountsOnTheGpuOrHereAndStayInsideTheirBuffer)
{
    ComputeProgram* program = Build(kKernel, 8, 8, 1);
    ASSERT_NE(program, nullptr);
    // Eight words, 32 bytes. Offset 0 reads (0, 0, 0), offset 12 reads (3, 2, 1), and offset 24
    // has 8 bytes left where a dispatch needs 12.
    ComputeBuffer(40, {0, 0, 0, 3, 2, 1, 0, 0});
    GraphicsCapsMetal& caps = GetGraphicsCaps().metal;
    // The caps are shared beyond this test, so the original value is kept and put back once the
    // dispatches are issued.
    const bool gpuIndirect = caps.hasGpuIndirectArguments;
    host->ClearCommandLog();
    orvan::test::LogCapture log;
    caps.hasGpuIndirectArguments = true;
    device->RunComputeKernelIndirect(&program, 40, 12);
    caps.hasGpuIndirectArguments = false;
    device->RunComputeKernelIndirect(&program, 40, 12);
    device->RunComputeKernelIndirect(&program, 40, 0);   // (0, 0, 0): nothing to run
    device->RunComputeKernelIndirect(&program, 40, 24);  // 12 bytes from 24 run past 32
    device->RunComputeKernelIndirect(&program, 40, 24);
    device->RunComputeKernelIndirect(&program, 41, 0);   // no such buffer
    caps.hasGpuIndirectArguments = gpuIndirect;
    device->SubmitPendingWork();
    EXPECT_TRUE(host->ValidationErrors().empty()) << host->ValidationErrors().front();
    const std::vector<std::string> dispatches = Log("dispatch");
    // Six calls leave two dispatches, one per way of reading (3, 2, 1). The zero counts, both
    // reads past the end and the unknown buffer add none.
    ASSERT_EQ(dispatches.size(), 2u);
    EXPECT_TRUE(HasPart(dispatches[0], "dispatch-indirect B")) << dispatches[0];
    // The requested offset of 12 shows up as 16 in the host's buffer, four bytes further on than
    // in the words written above.
    EXPECT_TRUE(HasPart(dispatches[0], "+16 threads 8x8x1")) << dispatches[0];
    EXPECT_TRUE(HasPart(dispatches[1], "dispatch 3x2x1 threads 8x8x1")) << dispatches[1];
    // The two calls at offset 24 give one message between them, while the zero counts and the
    // unknown buffer are skipped silently.
    EXPECT_EQ(log.ConsoleText(),
              "Metal: indirect dispatch arguments at offset 24 are outside their buffer of 32 bytes, the dispatch is skipped\n");
}

TEST_F(MetalComputeTest, RandomWriteTargetsHoldATextureOrABufferPerIndex)
{
    EXPECT_FALSE(device->HasWritableResources());
    {
        orvan::test::LogCapture log;
        // Index 8 is too high and -1 too low. Both are refused with the same message and must
        // leave nothing held.
        device->BindWritableBuffer(8, 5);
        device->BindWritableTexture(-1, 5);
        EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Random write target index out of bounds", "Random write target index out of bounds"}));
        EXPECT_FALSE(device->HasWritableResources());
    }
    // Both calls use index 3, the texture first and then the buffer, so a single unbind has to
    // leave neither of them behind.
    device->BindWritableTexture(3, 9);
    device->BindWritableBuffer(3, 7);
    EXPECT_TRUE(device->HasWritableResources());
    device->UnbindWritableResources();
    EXPECT_FALSE(device->HasWritableResources());
}
}
