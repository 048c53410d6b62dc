/*
 * Checks which device calls a ComputeBuffer makes, in what order and with which arguments, and how
 * SetData arguments are validated. The fixture installs a recording device and turns on compute
 * support; the tests then compare its list of call strings with the expected sequence.
 * Construction also adds calls, so tests that look at later ones clear the list first. Two further
 * tests need no fixture: the mapping from type bits to target flags, and the built-in stereo
 * constant buffers registered at start-up.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/RuntimeInitialize.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/GfxDevice/StereoConstantBuffers.h"
#include "Runtime/Shaders/ComputeBuffer.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Records the compute-buffer slots a ComputeBuffer uses, in order.
class ComputeRecordingDevice : public NullGfxDevice
{
public:
    // Records the call first and then forwards it, so the buffer handed back is the one the null
    // device makes. Numbers are written in decimal, so a target of 0x50 shows as 80.
    GfxBuffer* AllocateGpuBuffer(const GfxBufferDesc& desc) override
    {
        calls.push_back("AllocateGpuBuffer(" + std::to_string(desc.size) + "," + std::to_string(desc.target) + "," + std::to_string(desc.usage)
            + "," + std::to_string(desc.stride) + "," + std::to_string(desc.bufferID) + ")");
        return NullGfxDevice::AllocateGpuBuffer(desc);
    }
    void FillNewGpuBuffer(GfxBuffer* buffer, const void* data, uint32_t flags) override
    {
        calls.push_back(std::string("FillNewGpuBuffer(") + (data == nullptr ? "null" : "data") + "," + std::to_string(flags) + ")");
        NullGfxDevice::FillNewGpuBuffer(buffer, data, flags);
    }
    void ReleaseGpuBuffer(GfxBuffer* buffer) override
    {
        calls.push_back("ReleaseGpuBuffer()");
        NullGfxDevice::ReleaseGpuBuffer(buffer);
    }
    // Counts up from 1, which leaves 0 to mean a buffer without a device side. The allocation
    // itself is not recorded.
    ComputeBufferID AllocateComputeBufferID() override { return ++lastID; }
    void ReleaseComputeBufferID(ComputeBufferID id) override { calls.push_back("ReleaseComputeBufferID(" + std::to_string(id) + ")"); }
    // Recorded without forwarding, and without the data pointer, so expectations cover the ID,
    // size and offset but not the contents.
    void WriteComputeBuffer(ComputeBufferID id, const void*, int size, int offset) override
    {
        calls.push_back("WriteComputeBuffer(" + std::to_string(id) + "," + std::to_string(size) + "," + std::to_string(offset) + ")");
    }
    void SetComputeBufferCounter(ComputeBufferID id, uint32_t value) override
    {
        calls.push_back("SetComputeBufferCounter(" + std::to_string(id) + "," + std::to_string(value) + ")");
    }
    void CopyComputeBufferCounter(ComputeBufferID source, ComputeBufferID destination, uint32_t offset) override
    {
        calls.push_back("CopyComputeBufferCounter(" + std::to_string(source) + "," + std::to_string(destination) + "," + std::to_string(offset) + ")");
    }

    // Grows until a test clears it.
    std::vector<std::string> calls;
    ComputeBufferID lastID = 0;
};

class ComputeBufferTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The capabilities are global, so the old value is kept here and put back in TearDown.
        savedShaderCaps = GetGraphicsCaps().shaderCaps;
        // Bit 14 is the one that decides whether a ComputeBuffer gets a device side; one test
        // clears it again.
        GetGraphicsCaps().shaderCaps |= 1u << 14;
        SetGfxDeviceInstance(&device);
        SetBackendDevice(&device);
    }
    void TearDown() override
    {
        // The device is a member of the fixture and dies with it, so both global pointers must be
        // reset before then.
        SetGfxDeviceInstance(nullptr);
        SetBackendDevice(nullptr);
        GetGraphicsCaps().shaderCaps = savedShaderCaps;
    }

    uint32_t savedShaderCaps = 0;
    ComputeRecordingDevice device;
};

TEST(ComputeBufferTargetTest, TargetFlagsFollowTheTypeBits)
{
    const struct
    {
        uint32_t type;
        uint32_t target;
    } cases[] = {{0, 0x10}, {1, 0x20}, {2, 0x50}, {4, 0x90}, {0x100, 0x100}, {0x103, 0x160}, {0x200, 0x10}};
    for (const auto& c : cases)
        EXPECT_EQ(ComputeBufferTargetFlags(c.type), c.target) << c.type;
}

TEST_F(ComputeBufferTest, CreationMakesAnInitialisedDeviceBufferAndDestructionReleasesIt)
{
    {
        ComputeBuffer buffer(10, 16, 2);
        EXPECT_EQ(buffer.GetBufferID(), 1u);
        ASSERT_NE(buffer.GetDeviceBuffer(), nullptr);
        // 10 elements of 16 bytes make 160, and type 2 maps to 0x50, shown as 80. The fill with
        // null data follows the allocation at once.
        EXPECT_EQ(device.calls, (std::vector<std::string>{"AllocateGpuBuffer(160,80,0,16,1)", "FillNewGpuBuffer(null,0)"}));
        // Cleared inside the scope, so what remains after it comes from the destructor alone: the
        // device buffer goes first, then its ID.
        device.calls.clear();
    }
    EXPECT_EQ(device.calls, (std::vector<std::string>{"ReleaseGpuBuffer()", "ReleaseComputeBufferID(1)"}));
}

TEST_F(ComputeBufferTest, WithoutComputeSupportABufferHasNoDeviceSideAndDoesNothing)
{
    // Must come before the construction, as the buffer gets its ID and device buffer there.
    GetGraphicsCaps().shaderCaps &= ~(1u << 14);
    ComputeBuffer buffer(4, 4, 2);
    EXPECT_EQ(buffer.GetBufferID(), 0u);
    EXPECT_EQ(buffer.GetDeviceBuffer(), nullptr);
    const uint32_t data[4] = {};
    buffer.SetData(data, sizeof(data), 0);
    buffer.SetCounterValue(3);
    ComputeBuffer::CopyCount(&buffer, &buffer, 0);
    EXPECT_TRUE(device.calls.empty());
}

TEST_F(ComputeBufferTest, SetDataValidationReportsTheFirstFailingRule)
{
    ComputeBuffer buffer(10, 16, 0);
    // With stride 0 this buffer is also 0 bytes long, so a 4-byte write would not fit; the
    // expected message shows that the stride is checked before the range.
    ComputeBuffer noStride(10, 0, 0);
    const char* label = "ComputeBuffer.SetData()";
    struct Case
    {
        const ComputeBuffer* target;
        // Counted in elements of the data, not of the buffer: start 4 with 4-byte elements is byte
        // offset 16, a whole buffer stride, while start 2 is byte 8 and fails.
        uint64_t start;
        uint64_t count;
        uint64_t elementSize;
        // The value returned: the byte count when the arguments pass and 0 when a rule fails.
        uint64_t bytes;
        const char* error;
    };
    // In the wrapping case, 0x1000000000000000 times 16 is 2 to the 64th, which is 0 in 64 bits.
    // That is why the message speaks of 0 bytes although the call is refused.
    const Case cases[] = {
        {&buffer, 0, 10, 16, 160, ""},
        {&buffer, 10, 1, 16, 0, "ComputeBuffer.SetData() : Accessing 16 bytes at offset 160 for Compute Buffer of size 160 bytes is not possible."},
        {&noStride, 0, 1, 4, 0, "ComputeBuffer.SetData() : Compute Buffer stride is 0"},
        {&buffer, 0, 1, 12, 0,
            "ComputeBuffer.SetData() : One of C# data stride (12 bytes) and Compute Buffer stride (16 bytes) should be multiple of other."},
        {&buffer, 0, 1, 0, 0,
            "ComputeBuffer.SetData() : One of C# data stride (0 bytes) and Compute Buffer stride (16 bytes) should be multiple of other."},
        {&buffer, 4, 8, 4, 32, ""},
        {&buffer, 2, 4, 4, 0,
            "ComputeBuffer.SetData() : Compute Buffer offset (8 bytes) is not integer multiple of Compute Buffer stride (16 bytes)."},
        {&buffer, 0, 2, 4, 0, "ComputeBuffer.SetData() : Data size (8 bytes) is not integer multiple of Compute Buffer stride (16 bytes)."},
        // Counts that would wrap the end offset are refused, not wrapped.
        {&buffer, 0, 0x1000000000000000ull, 16, 0,
            "ComputeBuffer.SetData() : Accessing 0 bytes at offset 0 for Compute Buffer of size 160 bytes is not possible."},
    };
    for (const Case& c : cases)
    {
        // New for each case, so a message left from an earlier one cannot reach a case that
        // expects none.
        core::string error;
        EXPECT_EQ(c.target->ValidateSetData(c.start, c.count, c.elementSize, label, error), c.bytes) << c.error;
        EXPECT_STREQ(error.c_str(), c.error);
    }
}

TEST_F(ComputeBufferTest, DataCountersAndCopiesReachTheDeviceOnlyWhenTheyApply)
{
    // The IDs follow the order of construction: plain is 1, append 2 and counter 3. The expected
    // calls below depend on it.
    ComputeBuffer plain(4, 4, 0);
    ComputeBuffer append(4, 4, 2);
    ComputeBuffer counter(4, 4, 4);
    device.calls.clear();
    const uint32_t data[4] = {1, 2, 3, 4};
    plain.SetData(data, 8, 4);
    // Null data and a zero size both end without a device call.
    plain.SetData(nullptr, 8, 0);
    plain.SetData(data, 0, 0);
    // Type 0 has no counter, so this sets nothing, and copying from plain below does nothing
    // either.
    plain.SetCounterValue(5);
    append.SetCounterValue(6);
    counter.SetCounterValue(7);
    ComputeBuffer::CopyCount(&plain, &counter, 0);
    ComputeBuffer::CopyCount(&append, &plain, 8);
    ComputeBuffer::CopyCount(&append, nullptr, 8);
    orvan::test::LogCapture log;
    // An offset of 6 is reported in the log, yet the copy still reaches the device and appears
    // last in the list.
    ComputeBuffer::CopyCount(&counter, &plain, 6);
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"dstOffsetBytes must be a multiple of 4"}));
    EXPECT_EQ(device.calls, (std::vector<std::string>{"WriteComputeBuffer(1,8,4)", "SetComputeBufferCounter(2,6)",
        "SetComputeBufferCounter(3,7)", "CopyComputeBufferCounter(2,1,8)", "CopyComputeBufferCounter(3,1,6)"}));
}

TEST(BuiltinStereoConstantBuffersTest, StartUpRegistersTheEightNamesWithTheirSizes)
{
    // Fills the records, so it has to run before they are read.
    RunRuntimeInitCallbacks();
    const StereoConstantBufferRecord* records = GetBuiltinStereoConstantBuffers();
    const int32_t sizes[] = {1088, 1088, 16, 16, 16, 32, 32, 16};
    for (int i = 0; i < kBuiltinStereoConstantBufferCount; ++i)
    {
        FastPropertyName name;
        InitFastPropertyName(name, GetBuiltinStereoConstantBufferName(i));
        // Looking up the same text again gives the same index, which ties each record to its name.
        // The check against -1 rules out two unset values that merely agree.
        EXPECT_EQ(records[i].name, name.index) << i;
        EXPECT_NE(records[i].name, -1) << i;
        EXPECT_EQ(records[i].size, sizes[i]) << i;
    }
    EXPECT_STREQ(GetBuiltinStereoConstantBufferName(0), "OrvanStereoGlobals");
    EXPECT_STREQ(GetBuiltinStereoConstantBufferName(7), "OrvanDrawCallInfo");
    // The checks above are EXPECTs, which do not leave the test, so this is reached even when one
    // fails.
    RunRuntimeCleanupCallbacks();
}
}
