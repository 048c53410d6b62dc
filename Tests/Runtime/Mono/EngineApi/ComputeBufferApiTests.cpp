// The managed compute buffer: sizes checked before anything native, data checks in order, one release, and a
// buffer the collector reclaims first reported and released; compute shader calls check their arguments and reach
// the native asset.
#include <gtest/gtest.h>

#include <string>

#include "Managed/Engine/CoreModule/ComputeBuffer.h"
#include "Managed/Engine/CoreModule/ComputeShader.h"
#include "Managed/Engine/CoreModule/Textures.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Logging/LogMessageOnce.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Shaders/ComputeShader.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Tests/Runtime/Mono/Bindings/BindingTestFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Zorbel/Corlib/String.h"

namespace
{
using Managed::OrvanEngine::ComputeBuffer;

class ComputeBufferApiTest : public BindingTest
{
protected:
    void TearDown() override
    {
        zorbel::Collect();
        zorbel::RunPendingFinalizers();
        BindingTest::TearDown();
    }
};

TEST_F(ComputeBufferApiTest, TheCountIsCheckedBeforeTheStride)
{
    const struct
    {
        int32_t count, stride;
        const char* raised;
    } cases[] = {
        {0, 4, "ArgumentException: Attempting to create a zero length compute buffer(count)"},
        {4, 0, "ArgumentException: Attempting to create a compute buffer with a zero or negative stride(stride)"},
        {-1, -1, "ArgumentException: Attempting to create a zero length compute buffer(count)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Raised([&] { zorbel::New<ComputeBuffer>(c.count, c.stride); }), c.raised) << c.count << " " << c.stride;
}

TEST_F(ComputeBufferApiTest, DataMustBeABlittableArrayOfAFittingStride)
{
    zorbel::Ref<ComputeBuffer> buffer = zorbel::New<ComputeBuffer>(4, 8);
    ASSERT_NE(buffer->m_NativeHandle.value, 0);
    EXPECT_EQ(Raised([&] { buffer->SetData(nullptr); }), "ArgumentNullException: Value cannot be null.(data)");
    auto strings = Managed::System::Array<zorbel::Ref<Managed::System::String>>::New(2);
    EXPECT_EQ(Raised([&] { buffer->SetData(strings); }).rfind("ArgumentException: Array passed to ComputeBuffer.SetData(array) must be blittable.\n", 0), 0u);
    // Twelve-byte elements against an eight-byte stride: neither is a multiple of the other.
    auto triples = Managed::System::Array<int32_t>::New(3);
    EXPECT_EQ(Raised([&] { buffer->InternalSetData(triples, 0, 0, 1, 12); }),
        "ArgumentException: ComputeBuffer.SetData() : One of C# data stride (12 bytes) and Compute Buffer stride (8 bytes) should be multiple of other.");
    // A managed range past the array's end is refused before anything is read.
    EXPECT_EQ(Raised([&] { buffer->InternalSetData(triples, 2, 0, 2, 4); }).rfind("ArgumentException: ComputeBuffer.SetData() : Accessing 2 elements", 0), 0u);
    auto pairs = Managed::System::Array<int32_t>::New(8);
    EXPECT_EQ(Raised([&] { buffer->SetData(pairs); }), "nothing");
    buffer->Release();
}

TEST_F(ComputeBufferApiTest, ABufferIsReleasedOnceAndAForgottenOneIsReportedAndReleased)
{
    zorbel::Ref<ComputeBuffer> released = zorbel::New<ComputeBuffer>(2, 4);
    released->Dispose();
    EXPECT_EQ(released->m_NativeHandle.value, 0);
    EXPECT_EQ(Raised([&] { released->Dispose(); }), "nothing");

    orvan::test::LogCapture log;
    zorbel::Ref<ComputeBuffer> forgotten = zorbel::New<ComputeBuffer>(2, 4);
    forgotten->Finalize();
    EXPECT_EQ(forgotten->m_NativeHandle.value, 0);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{ComputeBuffer::kReclaimedWarning});
    // Released already: a second pass has nothing to report.
    forgotten->Finalize();
    EXPECT_EQ(log.Count(), 1u);
}

TEST_F(ComputeBufferApiTest, ComputeShaderCallsCheckTheirArgumentsAndReachTheNativeAsset)
{
    ClearLogMessageOnceRecord();
    zorbel::Ref<Managed::OrvanEngine::ComputeShader> shader = zorbel::New<Managed::OrvanEngine::ComputeShader>();
    EXPECT_EQ(Raised([&] { shader->Dispatch(0, 1, 1, 1); }), "NullReferenceException: ");
    // An asset with no kernels, on a device without compute: the asset names what is missing.
    ::ComputeShader* native = CreateObject<::ComputeShader>();
    SetCachedPtr(shader.Object(), native);
    orvan::test::LogCapture log;
    EXPECT_EQ(Raised([&] { shader->SetBuffer(0, 3, nullptr); }), "ArgumentNullException: Value cannot be null.(buffer)");
    zorbel::Ref<ComputeBuffer> released = zorbel::New<ComputeBuffer>(1, 4);
    released->Release();
    EXPECT_EQ(Raised([&] { shader->SetBuffer(0, 3, released); }), "ArgumentNullException: Value cannot be null.(buffer)");
    // A kernel the asset does not have is logged and raised.
    EXPECT_EQ(Raised([&] { shader->FindKernel(Managed::System::String::FromUtf8("CSMain")); }).rfind("ArgumentException: Kernel '", 0), 0u);
    shader->Dispatch(0, 8, 8, 1);
    shader->SetVector(3, Managed::OrvanEngine::Vector4{1, 2, 3, 4});
    // The kernel's name comes back through the process-wide name table, which earlier suites may have reset.
    ASSERT_EQ(log.Count(), 2u);
    EXPECT_EQ(log.Messages()[0].rfind("Kernel '", 0), 0u) << log.Messages()[0];
    EXPECT_NE(log.Messages()[0].find("' not found"), std::string::npos) << log.Messages()[0];
    EXPECT_EQ(log.Messages()[1], "Platform does not support compute shaders");
    // Binding a texture: a bad kernel index is the one reported, even over a bad mip level.
    GraphicsCaps& caps = GetGraphicsCaps();
    const uint32_t savedUsage = caps.formatUsage[kFormatRGBA8_SRGB];
    caps.formatUsage[kFormatRGBA8_SRGB] = 1u << kUsageSample;
    caps.formatUsage[kFormatRGBA8_UNorm] = 1u << kUsageSample;
    zorbel::Ref<Managed::OrvanEngine::Texture2D> texture = zorbel::New<Managed::OrvanEngine::Texture2D>(8, 8);
    caps.formatUsage[kFormatRGBA8_SRGB] = savedUsage;
    ASSERT_NE(GetCachedPtr(texture.Object()), nullptr) << log.ConsoleText();
    EXPECT_EQ(Raised([&] { shader->SetTexture(0, 3, texture, 0); }), "ArgumentException: Invalid kernelIndex (0) passed, must be non-negative less than 0.");
    EXPECT_EQ(Raised([&] { shader->SetTexture(-1, 3, texture, 9); }), "ArgumentException: Invalid kernelIndex (-1) passed, must be non-negative less than 0.");
    EXPECT_EQ(Raised([&] { shader->SetTexture(0, 3, nullptr, 0); }), "ArgumentNullException: Value cannot be null.(texture)");
    DeleteObject(static_cast<::Object*>(GetCachedPtr(texture.Object())));
    SetCachedPtr(shader.Object(), nullptr);
    DeleteObject(native);
}
}
