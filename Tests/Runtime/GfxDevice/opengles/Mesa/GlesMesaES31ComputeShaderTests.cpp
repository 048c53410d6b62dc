// A compute shader asset with an OpenGL ES 3.1 kernel, loaded and dispatched on a real Mesa ES 3.1
// context: the device resolves its block, value and buffer, and the buffer holds what it wrote.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlesPlatform.h"
#include "Runtime/GfxDevice/opengles/GlesProcResolver.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Shaders/ComputeShader.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Tests/Runtime/GfxDevice/opengles/GfxDeviceGLESComputeHelpers.h"
#include "Tests/Support/GLES/EglTestContext.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"
#include "Tools/SampleData/ScriptRenderingCompute.h"

namespace
{
using orvan::test::EglTestContext;

// Result buffers that a kernel writes by index, with no counter, are made with this target.
constexpr uint32_t kStructuredTarget = kGfxBufferTargetComputeFirst;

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

// Each test gets its own GLES device on a real context, installed as both the graphics device and
// the backend device, because the shader's calls are handed no device. The tests load an asset
// through LoadFill or LoadSample, set its inputs by name, dispatch it and read the result buffer
// back through the device.
class ComputeShaderOnMesaES31 : public testing::Test
{
protected:
    void SetUp() override
    {
        // Comes before anything else because the tests create the shader with CreateObject.
        EnsureObjectSystemStarted();
        // A fatal failure here leaves SetUp and skips the test body, but gtest still runs
        // TearDown. That is why TearDown checks both pointers for null.
        ASSERT_TRUE(EglTestContext::Open("3.1")) << EglTestContext::Error();
        EglTestContext::InstallResolver();
        // The test context is already open, so adopting it only has to report success, and the
        // current context is whatever the test context says. The hooks are in place before the
        // device starts up.
        GlesPlatformHooks hooks;
        hooks.adoptMasterGLContext = [](int) { return true; };
        hooks.getCurrentGLContext = []() -> GlesPlatformContext { return EglTestContext::Context(); };
        hooks.getSelectedRenderingAPI = [] { return 4; };
        SetGlesPlatformHooks(hooks);
        // Constructed in place in aligned memory from the engine's allocator, so TearDown has to
        // pair it with an explicit destructor call and ORVAN_FREE under the same memory label. A
        // plain delete would not match.
        void* memory = ORVAN_MALLOC_ALIGNED(kMemGfxDevice, sizeof(GfxDeviceGLES), 16);
        m_Device = new (memory) GfxDeviceGLES();
        // Lives until SetUp returns, so it spans everything Init logs.
        orvan::test::LogCapture startUp;
        ASSERT_TRUE(m_Device->Init(kGlesLevelES31));
        SetGfxDeviceInstance(m_Device);
        SetBackendDevice(m_Device);
    }

    void TearDown() override
    {
        // The shader goes first, while the device that holds its programs is still alive and
        // installed.
        if (m_Shader != nullptr)
        {
            m_Shader->CleanupBeforeDestroy();
            DeleteObject(m_Shader);
        }
        if (m_Device != nullptr)
        {
            for (GfxBuffer* buffer : m_Buffers)
                m_Device->ReleaseGpuBuffer(buffer);
            // Checked after the releases, so a GL error they raise fails the test too, and before
            // the destructor, since the API object is reached through the device.
            EXPECT_TRUE(m_Device->GetApi().CheckErrors("compute shader teardown", __FILE__, __LINE__));
            // Both globals are cleared before the device is destroyed, so neither is left pointing
            // at freed memory.
            SetBackendDevice(nullptr);
            SetGfxDeviceInstance(nullptr);
            m_Device->~GfxDeviceGLES();
            ORVAN_FREE(kMemGfxDevice, m_Device);
        }
        SetGlesPlatformHooks({});
        SetGlesProcResolver(nullptr);
    }

    // The asset as stored: one kernel for this device type and level, its resources left to the device.
    ComputeShader* LoadFill()
    {
        // The variant takes its renderer and level from the running device, so it matches that
        // device whatever values the two have.
        ComputeShaderVariant variant;
        variant.targetRenderer = m_Device->GetRenderer();
        variant.targetLevel = GetGraphicsCaps().gles.level;
        ComputeShaderKernel kernel;
        kernel.name = Name("Fill");
        // The array's size includes the terminating zero, and the minus one keeps that byte out of
        // the stored code.
        kernel.code.assign(reinterpret_cast<const uint8_t*>(kFillKernel), reinterpret_cast<const uint8_t*>(kFillKernel) + sizeof(kFillKernel) - 1);
        variant.kernels.push_back(kernel);
        m_Shader = CreateObject<ComputeShader>(kMemResource);
        m_Shader->SetName("Fill");
        m_Shader->GetVariants().push_back(variant);
        // Runs once the variants are filled in, since the tests expect the kernel and its program
        // to exist as soon as the load returns.
        m_Shader->AwakeAfterLoad(kDidLoadFromDisk);
        return m_Shader;
    }

    ComputeShader* LoadSample()
    {
        m_Shader = CreateObject<ComputeShader>(kMemResource);
        orvan::sample::FillScriptRenderingCompute(*m_Shader);
        m_Shader->AwakeAfterLoad(kDidLoadFromDisk);
        return m_Shader;
    }

    // Reads `count` 32-bit elements from the start of the buffer. The all-ones fill makes a read
    // that delivers nothing stand out from real results.
    std::vector<uint32_t> Read(ComputeBufferID buffer, int count)
    {
        std::vector<uint32_t> values(static_cast<size_t>(count), 0xFFFFFFFFu);
        m_Device->ReadComputeBuffer(buffer, values.data(), count * 4, 0);
        return values;
    }

    GfxDeviceGLES* m_Device = nullptr;
    ComputeShader* m_Shader = nullptr;
    std::vector<GfxBuffer*> m_Buffers;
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

    // Eight elements of four bytes, one for each invocation of two groups of four.
    const ComputeBufferID result = MakeGlesComputeBuffer(*m_Device, 8 * 4, kStructuredTarget, m_Buffers);
    const uint32_t scale = 3;
    // SetValue takes both kinds of input by name alone: _Scale is a loose uniform of the program,
    // while _Offset is a member of the Params block and is passed as its full 16 bytes.
    ASSERT_TRUE(shader->SetValue(Name("_Scale"), sizeof(scale), &scale, false));
    const uint32_t offset[4] = {100, 0, 0, 0};
    ASSERT_TRUE(shader->SetValue(Name("_Offset"), sizeof(offset), offset, false));
    ASSERT_TRUE(shader->SetBuffer(0, Name("Result"), result, false));
    ASSERT_TRUE(shader->Dispatch(0, 2, 1, 1, &m_Globals));
    // Element 7, the last of the second group, is 7 * 3 + 100 = 121.
    EXPECT_EQ(Read(result, 8), (std::vector<uint32_t>{100, 103, 106, 109, 112, 115, 118, 121}));

    // A changed block value is uploaded again; the scale set on the program stays.
    const uint32_t again[4] = {7, 0, 0, 0};
    ASSERT_TRUE(shader->SetValue(Name("_Offset"), sizeof(again), again, false));
    ASSERT_TRUE(shader->Dispatch(0, 1, 1, 1, &m_Globals));
    // One group rewrites only elements 0 to 3, so element 3 becomes 3 * 3 + 7 = 16, while 4 to 7
    // keep the first dispatch's values. The buffer binding also carries over, as it is not set
    // again.
    EXPECT_EQ(Read(result, 8), (std::vector<uint32_t>{7, 10, 13, 16, 112, 115, 118, 121}));
}

TEST_F(ComputeShaderOnMesaES31, AnUnboundBufferStopsTheDispatchWithItsMessage)
{
    ComputeShader* shader = LoadFill();
    // Starts after the load, so the exact comparison below sees only what the dispatch logs.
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
    const ComputeBufferID result = MakeGlesComputeBuffer(*m_Device, 8 * 16, kStructuredTarget, m_Buffers);
    const float tint[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    shader->SetValue(Name("_Tint"), sizeof(tint), tint, false);
    ASSERT_TRUE(shader->SetBuffer(kernel, Name("Result"), result, false));
    ASSERT_TRUE(shader->Dispatch(kernel, 2, 1, 1, &m_Globals));
    // No expected value is negative, so -1 marks elements that were never read. Zero would not do,
    // because element 0 is rightly all zeros.
    std::vector<float> values(8 * 4, -1.0f);
    m_Device->ReadComputeBuffer(result, values.data(), 8 * 16, 0);
    // Exact comparison works because the tints and their products with 0 to 7 have exact float
    // values, such as 0.75 * 7 = 5.25.
    for (int i = 0; i < 8; ++i)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(values[static_cast<size_t>(i * 4 + c)], tint[c] * static_cast<float>(i)) << i << "," << c;
}
