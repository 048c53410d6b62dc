// The GLES device's compute slots on a real Mesa ES 3.1 context: kernels count into append
// buffers, write buffers and indirect arguments, and what they wrote comes back through the device.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/GfxComputeDescs.h"
#include "Runtime/GfxDevice/GfxTextureDescs.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlesPlatform.h"
#include "Runtime/GfxDevice/opengles/GlesProcResolver.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Shaders/ComputeBuffer.h"
#include "Runtime/Shaders/ComputeShader.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Tests/Runtime/GfxDevice/opengles/GfxDeviceGLESComputeHelpers.h"
#include "Tests/Support/GLES/EglTestContext.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"
#include "Tools/SampleData/PostProcessingCompute.h"
#include "Tools/SampleData/ScriptRenderingCompute.h"

namespace
{
using orvan::test::EglTestContext;

// Buffers whose counter the tests set, bind and read back are made with this target.
constexpr uint32_t kAppendTarget = 1u << 6;
constexpr uint32_t kStructuredTarget = kGfxBufferTargetComputeFirst;

// Each invocation takes the next index from the buffer's counter and stores its id times `scale` there.
const char kCountingKernel[] =
    "#version 310 es\n"
    "layout(local_size_x = 8) in;\n"
    "layout(std430, binding = 1) buffer Data { uint values[]; };\n"
    "layout(binding = 2, offset = 8) uniform atomic_uint Data_counter;\n"
    "uniform uint scale;\n"
    "void main() { uint i = atomicCounterIncrement(Data_counter); values[i] = gl_GlobalInvocationID.x * scale; }\n";

// Writes the group counts of an indirect dispatch.
const char kArgumentsKernel[] =
    "#version 310 es\n"
    "layout(local_size_x = 1) in;\n"
    "layout(std430, binding = 0) buffer Args { uint groups[3]; };\n"
    "void main() { groups[0] = 2u; groups[1] = 1u; groups[2] = 1u; }\n";

// Drives the device's compute calls directly, without installing it as the engine's device. A test
// builds a program, resolves its resources into a kernel description, binds buffers at the points
// found there, runs the kernel and reads data and counters back. Programs and buffers are recorded
// as they are made, so TearDown can free them even when a test stops early.
class ComputeDeviceOnMesaES31 : public testing::Test
{
protected:
    void SetUp() override
    {
        // If this fails, the test body is skipped but TearDown still runs, with m_Device null.
        ASSERT_TRUE(EglTestContext::Open("3.1")) << EglTestContext::Error();
        EglTestContext::InstallResolver();
        GlesPlatformHooks hooks;
        hooks.adoptMasterGLContext = [](int) { return true; };
        hooks.getCurrentGLContext = []() -> GlesPlatformContext { return EglTestContext::Context(); };
        hooks.getSelectedRenderingAPI = [] { return 4; };
        SetGlesPlatformHooks(hooks);
        void* memory = ORVAN_MALLOC_ALIGNED(kMemGfxDevice, sizeof(GfxDeviceGLES), 16);
        // Stored before Init is checked, so a device that fails to start is still destroyed and
        // its memory returned in TearDown.
        m_Device = new (memory) GfxDeviceGLES();
        orvan::test::LogCapture startUp;
        ASSERT_TRUE(m_Device->Init(kGlesLevelES31));
        // Also a precondition for the tests: without this capability bit the body does not run.
        ASSERT_NE(GetGraphicsCaps().shaderCaps & 0x4000u, 0u);
    }

    void TearDown() override
    {
        if (m_Device != nullptr)
        {
            // Taken by reference because the dispose call wants the address of the program
            // pointer, here the slot in the list itself. Programs and buffers have to go before
            // the device that made them.
            for (ComputeProgram*& program : m_Programs)
                m_Device->DisposeComputeProgram(&program);
            for (GfxBuffer* buffer : m_Buffers)
                m_Device->ReleaseGpuBuffer(buffer);
            // The last chance to see GL errors from the test or from the releases above, since the
            // API object is reached through the device destroyed next.
            EXPECT_TRUE(m_Device->GetApi().CheckErrors("compute teardown", __FILE__, __LINE__));
            m_Device->~GfxDeviceGLES();
            ORVAN_FREE(kMemGfxDevice, m_Device);
        }
        // Reset even when no device was made, because SetUp installs the hooks and the resolver
        // before it constructs the device.
        SetGlesPlatformHooks({});
        SetGlesProcResolver(nullptr);
    }

    // The helper is handed m_Buffers, the list TearDown releases, so tests never free these
    // buffers themselves.
    ComputeBufferID MakeBuffer(uint64_t size, uint32_t target) { return MakeGlesComputeBuffer(*m_Device, size, target, m_Buffers); }

    // Passes the source length without its terminating zero. A failed build returns null and is
    // not recorded, so callers have to check the result before they use it.
    ComputeProgram* Build(const char* source)
    {
        ComputeProgram* program = m_Device->BuildComputeProgram(reinterpret_cast<const uint8_t*>(source), std::char_traits<char>::length(source), "test");
        if (program != nullptr)
            m_Programs.push_back(program);
        return program;
    }

    // Binds at the storage binding the program resolved to, and passes on the packed location of
    // the counter, which is -1 when the block has none.
    void BindOutput(ComputeBufferID buffer, const ComputeKernelResource& resource)
    {
        BindGlesComputeOutput(*m_Device, buffer, resource.bindPoint, resource.resolved[0]);
    }

    // The counter of an append buffer, copied out by the device and read back.
    uint32_t CountOf(ComputeBufferID buffer)
    {
        // The four-byte target is made on first use and shared by later calls in the same test,
        // with ID 0 meaning not made yet. Each call overwrites it, so one count is read out before
        // the next is copied.
        if (m_CountBuffer == 0)
            m_CountBuffer = MakeBuffer(4, kStructuredTarget);
        m_Device->CopyComputeBufferCounter(buffer, m_CountBuffer, 0);
        // A count no test expects, so a read that leaves the value alone cannot pass.
        uint32_t count = 0xFFFFFFFFu;
        m_Device->ReadComputeBuffer(m_CountBuffer, &count, 4, 0);
        return count;
    }

    // Reads a program's resources into a fresh kernel; the loose values go to `parameters`.
    ComputeKernelDesc Resolve(ComputeProgram* program, std::vector<ComputeParameterDesc>& parameters)
    {
        ComputeKernelDesc kernel;
        std::vector<ComputeConstantBufferDesc> constantBuffers;
        // The last argument is false because the kernel starts empty and has no bindings to keep.
        // Uniform blocks found on the way are dropped with the local list.
        m_Device->BindComputeKernelResources(program, kernel, constantBuffers, parameters, false);
        return kernel;
    }

    // The counting kernel resolved, with its scale set.
    struct Counting
    {
        ComputeProgram* program = nullptr;
        ComputeKernelDesc kernel;
    };
    // Builds, resolves and sets the scale in one step. If the build fails, the returned program is
    // null and the kernel is empty, so callers assert on the program before touching
    // kernel.buffers.
    Counting MakeCountingKernel(uint32_t scale)
    {
        Counting counting;
        counting.program = Build(kCountingKernel);
        if (counting.program == nullptr)
            return counting;
        std::vector<ComputeParameterDesc> parameters;
        counting.kernel = Resolve(counting.program, parameters);
        // EXPECT rather than ASSERT, because gtest's fatal assertions only work in functions
        // returning void. The check on the size below then keeps parameters[0] in range.
        EXPECT_EQ(parameters.size(), 1u);
        if (parameters.size() == 1)
            m_Device->SetComputeProgramUniform(counting.program, parameters[0], &scale, sizeof(scale));
        return counting;
    }

    GfxDeviceGLES* m_Device = nullptr;
    std::vector<GfxBuffer*> m_Buffers;
    std::vector<ComputeProgram*> m_Programs;
    // Zero until CountOf first needs it. The buffer itself is released through m_Buffers like the
    // others.
    ComputeBufferID m_CountBuffer = 0;
};
}

TEST_F(ComputeDeviceOnMesaES31, AKernelCountsIntoItsAppendBufferAndBothComeBack)
{
    Counting counting = MakeCountingKernel(3);
    ASSERT_NE(counting.program, nullptr);
    // What reflection found: the storage block with its counter (GL binding 2, byte 8), the group size, the loose uniform.
    ASSERT_EQ(counting.kernel.buffers.size(), 1u);
    // The binding = 1 that the kernel source gives its Data block.
    EXPECT_EQ(counting.kernel.buffers[0].bindPoint, 1);
    // The counter's location is packed into one integer, with the binding in the low 16 bits and
    // the byte offset above them: 2 + 8 * 65536 = 524290.
    EXPECT_EQ(counting.kernel.buffers[0].resolved[0], 2 | (8 << 16));
    EXPECT_EQ(counting.kernel.threadGroupSize[0], 8u);
    // The source sets only local_size_x, and GLSL defaults the other sizes to 1.
    EXPECT_EQ(counting.kernel.threadGroupSize[1], 1u);

    const ComputeBufferID append = MakeBuffer(32 * 4, kAppendTarget);
    // The first increment returns 4, so writing starts at element 4 and elements 0 to 3 stay
    // untouched.
    m_Device->SetComputeBufferCounter(append, 4);
    BindOutput(append, counting.kernel.buffers[0]);
    m_Device->RunComputeKernel(&counting.program, 2, 1, 1);

    // Two groups of eight make 16 increments on top of the starting 4.
    EXPECT_EQ(CountOf(append), 20u);
    std::vector<uint32_t> values(32, 0xFFFFFFFFu);
    m_Device->ReadComputeBuffer(append, values.data(), 32 * 4, 0);
    // The first four were never written (new compute buffers start zeroed); then every id times 3, in any order.
    EXPECT_EQ(std::vector<uint32_t>(values.begin(), values.begin() + 4), std::vector<uint32_t>(4, 0u));
    // Invocations reach the counter in no fixed order, so which id lands in which element varies
    // from run to run. Sorting leaves only the set of values to compare: 0, 3, 6 and so on up to
    // 45.
    std::vector<uint32_t> written(values.begin() + 4, values.begin() + 20);
    std::sort(written.begin(), written.end());
    for (uint32_t i = 0; i < 16; ++i)
        EXPECT_EQ(written[i], i * 3) << "element " << i;
}

TEST_F(ComputeDeviceOnMesaES31, TwoAppendBuffersTakingTurnsInOneCounterSlotKeepTheirOwnCounts)
{
    Counting counting = MakeCountingKernel(1);
    ASSERT_NE(counting.program, nullptr);
    ASSERT_EQ(counting.kernel.buffers.size(), 1u);
    // Both buffers have room for their final counts, 26 of 64 elements and 116 of 128.
    const ComputeBufferID first = MakeBuffer(64 * 4, kAppendTarget);
    const ComputeBufferID second = MakeBuffer(128 * 4, kAppendTarget);
    // The starting counts lie far apart, so a count carried over to the wrong buffer would show in
    // the totals.
    m_Device->SetComputeBufferCounter(first, 10);
    m_Device->SetComputeBufferCounter(second, 100);

    BindOutput(first, counting.kernel.buffers[0]);
    m_Device->RunComputeKernel(&counting.program, 1, 1, 1);
    BindOutput(second, counting.kernel.buffers[0]);
    m_Device->RunComputeKernel(&counting.program, 2, 1, 1);
    // The first buffer returns to the slot after the second has used it, so it has to go on from
    // its own 18 rather than from the second's 116.
    BindOutput(first, counting.kernel.buffers[0]);
    m_Device->RunComputeKernel(&counting.program, 1, 1, 1);

    // 10 + 8 + 8 = 26 for the first buffer's two dispatches of one group, and 100 + 16 = 116 for
    // the second's single dispatch of two.
    EXPECT_EQ(CountOf(first), 26u);
    EXPECT_EQ(CountOf(second), 116u);
}

TEST_F(ComputeDeviceOnMesaES31, AnIndirectDispatchRunsTheGroupCountsAKernelWrote)
{
    ComputeProgram* arguments = Build(kArgumentsKernel);
    ASSERT_NE(arguments, nullptr);
    std::vector<ComputeParameterDesc> parameters;
    const ComputeKernelDesc argumentsKernel = Resolve(arguments, parameters);
    ASSERT_EQ(argumentsKernel.buffers.size(), 1u);
    // The Args block has no atomic counter beside it, which is reported as -1.
    EXPECT_EQ(argumentsKernel.buffers[0].resolved[0], -1);

    // Twelve bytes hold the three 32-bit group counts. The same buffer is first a kernel's storage
    // output and then the source of the indirect dispatch, so the device has to make the write
    // visible to the command that reads it.
    const ComputeBufferID groups = MakeBuffer(12, kGfxBufferTargetIndirectArguments);
    BindOutput(groups, argumentsKernel.buffers[0]);
    m_Device->RunComputeKernel(&arguments, 1, 1, 1);

    Counting counting = MakeCountingKernel(1);
    ASSERT_NE(counting.program, nullptr);
    const ComputeBufferID append = MakeBuffer(32 * 4, kAppendTarget);
    // No counter value is set on this buffer, so the count of 16 below also relies on a new
    // counter starting at zero.
    BindOutput(append, counting.kernel.buffers[0]);
    // Reads the counts at byte offset 0. They are 2, 1 and 1, so two groups of eight append 16
    // values.
    m_Device->RunComputeKernelIndirect(&counting.program, groups, 0);
    EXPECT_EQ(CountOf(append), 16u);

    // Read after the indirect dispatch, so this also shows that using the counts left them as they
    // were.
    uint32_t written[3] = {};
    m_Device->ReadComputeBuffer(groups, written, sizeof(written), 0);
    EXPECT_EQ(std::vector<uint32_t>(written, written + 3), (std::vector<uint32_t>{2, 1, 1}));
}

TEST_F(ComputeDeviceOnMesaES31, ResolvingAgainWhileKeepingBindingsRefreshesKnownEntriesAndDropsStaleOnes)
{
    ComputeProgram* program = Build(kCountingKernel);
    ASSERT_NE(program, nullptr);
    std::vector<ComputeParameterDesc> parameters;
    ComputeKernelDesc kernel = Resolve(program, parameters);
    ASSERT_EQ(kernel.buffers.size(), 1u);
    // The name is kept as the key for the edits below: the real entry has to survive under it, and
    // the stale one gets a different name.
    const int32_t data = kernel.buffers[0].name;

    // The kernel as the caller kept it: an old bind point and an entry the program no longer has.
    kernel.buffers[0].bindPoint = 9;
    kernel.buffers.push_back({data + 1000, 5, -1, {-1, -1}});
    // The program has no uniform block, so this entry has to go even though its name belongs to a
    // real storage block.
    kernel.constantBuffers.push_back({data, 0, 16});
    std::vector<ComputeConstantBufferDesc> constantBuffers;
    // Passing true keeps the kernel's entries and matches them against the program: the known one
    // gets its bind point corrected from 9 to 1, and those without a counterpart are removed.
    m_Device->BindComputeKernelResources(program, kernel, constantBuffers, parameters, true);
    ASSERT_EQ(kernel.buffers.size(), 1u);
    EXPECT_EQ(kernel.buffers[0].name, data);
    EXPECT_EQ(kernel.buffers[0].bindPoint, 1);
    EXPECT_TRUE(kernel.constantBuffers.empty());
    // No block is reported here either, since the kernel's only uniform besides the counter is
    // loose.
    EXPECT_TRUE(constantBuffers.empty());
}

// A ComputeBuffer made through the device instance: its data and counter go to the GPU and back.
TEST_F(ComputeDeviceOnMesaES31, ComputeBuffersWriteDataAndCopyTheirCountersThroughTheDevice)
{
    // Installed first because the ComputeBuffer constructors take no device.
    SetGfxDeviceInstance(m_Device);
    SetBackendDevice(m_Device);
    {
        // The inner scope ends the buffers' lives while the device is still installed. If they
        // outlived the two resets below, their destructors would run with no device set.
        ComputeBuffer data(8, 4, 0);
        ComputeBuffer append(8, 4, kComputeBufferAppend);
        ComputeBuffer count(1, 4, 0);
        ASSERT_NE(data.GetDeviceBuffer(), nullptr);
        ASSERT_NE(append.GetDeviceBuffer(), nullptr);

        const uint32_t values[4] = {11, 22, 33, 44};
        core::string error;
        // Four elements of four bytes pass validation and come back as the byte count, 16. The
        // message is printed only if that differs.
        const uint64_t bytes = data.ValidateSetData(0, 4, 4, "ComputeBuffer.SetData()", error);
        ASSERT_EQ(bytes, 16u) << error.c_str();
        // The data goes in at byte 8, so it fills elements 2 to 5 of the eight, and the read below
        // uses the same offset.
        data.SetData(values, bytes, 8);
        uint32_t back[4] = {};
        m_Device->ReadComputeBuffer(data.GetBufferID(), back, sizeof(back), 8);
        EXPECT_EQ(std::vector<uint32_t>(back, back + 4), std::vector<uint32_t>(values, values + 4));

        // One group of eight appends eight values after the counter's start of 5.
        Counting counting = MakeCountingKernel(1);
        ASSERT_NE(counting.program, nullptr);
        ASSERT_EQ(counting.kernel.buffers.size(), 1u);
        append.SetCounterValue(5);
        BindOutput(append.GetBufferID(), counting.kernel.buffers[0]);
        m_Device->RunComputeKernel(&counting.program, 1, 1, 1);
        // Copies the append buffer's counter into the plain buffer at byte 0, where it can be read
        // like any other data: 5 + 8 = 13.
        ComputeBuffer::CopyCount(&append, &count, 0);
        uint32_t copied = 0;
        m_Device->ReadComputeBuffer(count.GetBufferID(), &copied, 4, 0);
        EXPECT_EQ(copied, 13u);
    }
    SetGfxDeviceInstance(nullptr);
    SetBackendDevice(nullptr);
}

namespace
{
// Element i = i * _Scale (a value set on the program) + _Offset.x (a uniform block).
const char kFillKernel[] =
    "#version 310 es\n"
    "layout(local_size_x = 4) in;\n"
    "layout(std430, binding = 0) buffer Result { uint values[]; };\n"
    "layout(std140, binding = 1) uniform Params { uvec4 _Offset; };\n"
    "uniform uint _Scale;\n"
    "void main() { uint i = gl_GlobalInvocationID.x; values[i] = i * _Scale + _Offset.x; }\n";

FastPropertyName Name(const char* text)
{
    FastPropertyName name;
    InitFastPropertyName(name, text);
    return name;
}

// The compute shader asset over the same device, installed as the engine's device.
class ComputeShaderOnMesaES31 : public ComputeDeviceOnMesaES31
{
protected:
    // The object system starts first, and the device can be installed only after the base SetUp
    // has made it.
    void SetUp() override
    {
        EnsureObjectSystemStarted();
        ComputeDeviceOnMesaES31::SetUp();
        SetGfxDeviceInstance(m_Device);
        SetBackendDevice(m_Device);
    }

    void TearDown() override
    {
        // The shader is destroyed while its device is still alive and installed. The base TearDown
        // comes last because it frees the device.
        if (m_Shader != nullptr)
        {
            m_Shader->CleanupBeforeDestroy();
            DeleteObject(m_Shader);
        }
        // Cleared before the base class destroys the device, so the globals never refer to a dead
        // one.
        SetBackendDevice(nullptr);
        SetGfxDeviceInstance(nullptr);
        ComputeDeviceOnMesaES31::TearDown();
    }

    // The asset as stored: one kernel for this device type and level, its resources left to the device.
    ComputeShader* LoadFill()
    {
        // Renderer and level come from the running device and its caps, so the stored variant is
        // one this device accepts.
        ComputeShaderVariant variant;
        variant.targetRenderer = m_Device->GetRenderer();
        variant.targetLevel = GetGraphicsCaps().gles.level;
        ComputeShaderKernel kernel;
        kernel.name = Name("Fill");
        // Copies the source as bytes without the terminating zero that sizeof counts.
        kernel.code.assign(reinterpret_cast<const uint8_t*>(kFillKernel), reinterpret_cast<const uint8_t*>(kFillKernel) + sizeof(kFillKernel) - 1);
        variant.kernels.push_back(kernel);
        m_Shader = CreateObject<ComputeShader>(kMemResource);
        m_Shader->SetName("Fill");
        m_Shader->GetVariants().push_back(variant);
        m_Shader->AwakeAfterLoad(kDidLoadFromDisk);
        return m_Shader;
    }

    // The asset's content comes from a plain function, by default the script-rendering sample. The
    // histogram test passes its own, and the creation and wake-up steps stay the same.
    ComputeShader* LoadSample(void (*fill)(ComputeShader&) = &orvan::sample::FillScriptRenderingCompute)
    {
        m_Shader = CreateObject<ComputeShader>(kMemResource);
        fill(*m_Shader);
        m_Shader->AwakeAfterLoad(kDidLoadFromDisk);
        return m_Shader;
    }

    // Starts from all-ones so that elements the device did not fill cannot pass for results.
    std::vector<uint32_t> Read(ComputeBufferID buffer, int count)
    {
        std::vector<uint32_t> values(static_cast<size_t>(count), 0xFFFFFFFFu);
        m_Device->ReadComputeBuffer(buffer, values.data(), count * 4, 0);
        return values;
    }

    ComputeShader* m_Shader = nullptr;
    ShaderPassContext m_Globals;
};
}

TEST_F(ComputeShaderOnMesaES31, AKernelFilledByValueAndBlockWritesItsBuffer)
{
    ComputeShader* shader = LoadFill();
    ASSERT_EQ(shader->GetKernelCount(), 1);
    ASSERT_NE(shader->GetKernelBindings(0)->program, nullptr);
    EXPECT_EQ(shader->GetKernelBindings(0)->outBufferCount, 1);
    EXPECT_EQ(shader->FindKernel(Name("Fill")), 0);

    const ComputeBufferID result = MakeBuffer(8 * 4, kStructuredTarget);
    const uint32_t scale = 3;
    ASSERT_TRUE(shader->SetValue(Name("_Scale"), sizeof(scale), &scale, false));
    const uint32_t offset[4] = {100, 0, 0, 0};
    // The whole 16-byte vector is passed, though the kernel reads only its x component.
    ASSERT_TRUE(shader->SetValue(Name("_Offset"), sizeof(offset), offset, false));
    ASSERT_TRUE(shader->SetBuffer(0, Name("Result"), result, false));
    // Two groups of four cover ids 0 to 7, one for each element of the buffer.
    ASSERT_TRUE(shader->Dispatch(0, 2, 1, 1, &m_Globals));
    EXPECT_EQ(Read(result, 8), (std::vector<uint32_t>{100, 103, 106, 109, 112, 115, 118, 121}));

    // A changed block value is uploaded again; the scale set on the program stays.
    const uint32_t again[4] = {7, 0, 0, 0};
    ASSERT_TRUE(shader->SetValue(Name("_Offset"), sizeof(again), again, false));
    // One group reaches only elements 0 to 3, which drop by 93 because the offset went from 100 to
    // 7. Elements 4 to 7 keep the earlier values.
    ASSERT_TRUE(shader->Dispatch(0, 1, 1, 1, &m_Globals));
    EXPECT_EQ(Read(result, 8), (std::vector<uint32_t>{7, 10, 13, 16, 112, 115, 118, 121}));
}

TEST_F(ComputeShaderOnMesaES31, AnUnboundBufferStopsTheDispatchWithItsMessage)
{
    ComputeShader* shader = LoadFill();
    // Created after the load, so the list holds the dispatch's single message and nothing from
    // loading.
    orvan::test::LogCapture log;
    EXPECT_FALSE(shader->Dispatch(0, 1, 1, 1, &m_Globals));
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Compute shader (Fill): Property (Result) at kernel index (0) is not set"}));
}

// The script-rendering stage's asset as its script uses it: its ES 3.1 kernel writes the tint times each index.
TEST_F(ComputeShaderOnMesaES31, TheStagesAssetWritesItsTintedIndices)
{
    ComputeShader* shader = LoadSample();
    const int kernel = shader->FindKernel(Name("Fill"));
    ASSERT_EQ(kernel, 0);
    // Each of the eight elements is four floats, 16 bytes.
    const ComputeBufferID result = MakeBuffer(8 * 16, kStructuredTarget);
    const float tint[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    shader->SetValue(Name("_Tint"), sizeof(tint), tint, false);
    ASSERT_TRUE(shader->SetBuffer(kernel, Name("Result"), result, false));
    ASSERT_TRUE(shader->Dispatch(kernel, 2, 1, 1, &m_Globals));
    // Every expected value is zero or more, so a leftover -1 shows an element that was never read.
    std::vector<float> values(8 * 4, -1.0f);
    m_Device->ReadComputeBuffer(result, values.data(), 8 * 16, 0);
    for (int i = 0; i < 8; ++i)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(values[static_cast<size_t>(i * 4 + c)], tint[c] * static_cast<float>(i)) << i << "," << c;
}

// The post-processing stack's exposure histogram over an image whose left part is black and right part mid grey,
// inside a larger texture whose white margin lies outside the counted size. Two groups each way; the default
// range (log2 luminance -8 to 4: scale 1/12, offset 8/12) puts black in bin 0, grey 128/255 in bin 37 and white
// in bin 42.
TEST_F(ComputeShaderOnMesaES31, TheExposureHistogramCountsOnlyTheImagesPixelsIntoTheirLuminanceBins)
{
    constexpr uint32_t kWidth = 24, kHeight = 20, kCountedWidth = 20, kCountedHeight = 18;
    std::vector<uint8_t> texels;
    for (uint32_t y = 0; y < kHeight; ++y)
        for (uint32_t x = 0; x < kWidth; ++x)
        {
            // The margin test comes first, so all texels outside the 20 by 18 area are white. Each
            // counted row then has ten black and ten grey pixels.
            const uint8_t value = (x >= kCountedWidth || y >= kCountedHeight) ? 255 : (x < 10 ? 0 : 128);
            texels.insert(texels.end(), {value, value, value, 255});
        }
    const TextureID texture = m_Device->AllocateTextureID();
    TextureUploadDesc desc;
    desc.data = texels.data();
    // One image with no further slices, so both sizes are the full 24 * 20 * 4 = 1920 bytes.
    desc.dataSize = desc.sliceSize = texels.size();
    desc.width = kWidth;
    desc.height = kHeight;
    desc.format = kFormatRGBA8_UNorm;
    m_Device->LoadTexture2D(texture, desc);

    ComputeShader* shader = LoadSample(&orvan::sample::FillPostHistogramCompute);
    const int kernel = shader->FindKernel(Name("BuildHistogram"));
    ASSERT_EQ(kernel, 0);
    const ComputeBufferID bins = MakeBuffer(orvan::sample::kPostHistogramBins * 4, kStructuredTarget);
    // The first two components map log2 luminance onto the range and the last two give the counted
    // size in pixels. Grey has log2(128/255) of about -0.994, which maps to -0.994 / 12 + 8 / 12,
    // or about 0.584.
    const float mapping[4] = {1.0f / 12.0f, 8.0f / 12.0f, float(kCountedWidth), float(kCountedHeight)};
    ASSERT_TRUE(shader->SetValue(Name("_PostScaleOffsetRes"), sizeof(mapping), mapping, false));
    ASSERT_TRUE(shader->SetBuffer(kernel, Name("_PostHistogram"), bins, false));
    ASSERT_TRUE(shader->SetTexture(kernel, Name("_PostHistogramSource"), texture, kTexDim2D, 0, false, true));
    // Begins once the inputs are set, so the check for an empty log covers only the first
    // dispatch.
    orvan::test::LogCapture log;
    ASSERT_TRUE(shader->Dispatch(kernel, 2, 2, 1, &m_Globals));
    EXPECT_TRUE(log.Messages().empty());

    // Every bin is compared, so a white margin pixel counted by mistake would fail the test
    // through bin 42, which is expected to stay zero.
    std::vector<uint32_t> expected(orvan::sample::kPostHistogramBins, 0u);
    // Ten pixels in each of 18 rows make 180 for black and again for grey, together the 360 pixels
    // of the counted area.
    expected[0] = 10 * kCountedHeight;
    expected[37] = 10 * kCountedHeight;
    EXPECT_EQ(Read(bins, orvan::sample::kPostHistogramBins), expected);

    // The bins add up across dispatches: the effect clears them before each frame's.
    ASSERT_TRUE(shader->Dispatch(kernel, 2, 2, 1, &m_Globals));
    // Nothing clears the buffer between the two dispatches, so each 180 becomes 360 and the empty
    // bins stay zero.
    for (uint32_t& count : expected)
        count *= 2;
    EXPECT_EQ(Read(bins, orvan::sample::kPostHistogramBins), expected);
    // The fixture keeps no list of textures, so the test releases this one itself while the device
    // still exists.
    m_Device->ReleaseTexture(texture);
}
