// The managed command buffer: its checks and defaults ahead of the native list, a release that happens once,
// and the submesh clamp of DrawMesh, which warns before any argument error.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Managed/Engine/CoreModule/CommandBuffer.h"
#include "Managed/Engine/CoreModule/DeviceQueries.h"
#include "Managed/Engine/CoreModule/Materials.h"
#include "Managed/Engine/CoreModule/Mesh.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Tests/Runtime/Mono/Bindings/BindingTestFixture.h"
#include "Runtime/Logging/LogMessageOnce.h"
#include "Tests/Support/LogCapture.h"

namespace
{
namespace cbengine = Managed::OrvanEngine;
using cbengine::Rendering::CommandBuffer;
using cbengine::Rendering::RenderTargetIdentifier;

constexpr const char* kRecordingUnsupported =
    "Command buffers are not supported: the engine cannot record rendering commands yet, so nothing is recorded.";

class CommandBufferApiTest : public BindingTest
{
protected:
    void SetUp() override
    {
        BindingTest::SetUp();
        ClearLogMessageOnceRecord();
    }
    void TearDown() override
    {
        zorbel::Collect();
        zorbel::RunPendingFinalizers();
        BindingTest::TearDown();
    }
    zorbel::Ref<cbengine::Mesh> MeshOfSubmeshes(uint32_t count)
    {
        zorbel::Ref<cbengine::Mesh> mesh = zorbel::New<cbengine::Mesh>();
        Track(mesh);
        static_cast<::Mesh*>(GetCachedPtr(mesh.Object()))->SetSubMeshCount(count, false);
        return mesh;
    }
};

TEST_F(CommandBufferApiTest, ABadSubmeshIsClampedWithAWarningBeforeTheMaterialIsChecked)
{
    zorbel::Ref<CommandBuffer> buffer = zorbel::New<CommandBuffer>();
    zorbel::Ref<cbengine::Mesh> mesh = MeshOfSubmeshes(2);
    const cbengine::Matrix4x4 identity = cbengine::Matrix4x4::get_identity();
    const struct
    {
        int32_t submesh;
        std::vector<std::string> warnings;
    } cases[] = {
        {5, {"CommandBuffer.DrawMesh: submesh index out of range, drawing submesh 1 instead."}},
        {2, {"CommandBuffer.DrawMesh: submesh index out of range, drawing submesh 1 instead."}},
        {-3, {"CommandBuffer.DrawMesh: submesh index out of range, drawing submesh 0 instead."}},
        {1, {}},
    };
    for (const auto& c : cases)
    {
        orvan::test::LogCapture log;
        EXPECT_EQ(Raised([&] { buffer->DrawMesh(mesh, identity, nullptr, c.submesh, 0); }), "ArgumentNullException: Value cannot be null.(material)")
            << c.submesh;
        std::vector<std::string> warnings;
        for (const auto& entry : log.Entries())
            if (entry.type == LogType_Warning)
                warnings.push_back(entry.message);
        EXPECT_EQ(warnings, c.warnings) << c.submesh;
    }
    orvan::test::LogCapture log;
    EXPECT_EQ(Raised([&] { buffer->DrawMesh(nullptr, identity, nullptr, 9, 0); }), "ArgumentNullException: Value cannot be null.(mesh)");
    EXPECT_EQ(log.CountOfType(LogType_Warning), 0u);
}

TEST_F(CommandBufferApiTest, WithoutCommandRecordingABufferHasNoListAndReleasesNothing)
{
    orvan::test::LogCapture log;
    zorbel::Ref<CommandBuffer> buffer = zorbel::New<CommandBuffer>();
    EXPECT_EQ(buffer->m_NativeHandle.value, 0);
    buffer->SetGlobalFloat(3, 1.0f);
    buffer->GetTemporaryRT(4, 64, 64, 0, 1);
    EXPECT_EQ(Raised([&] { buffer->Dispose(); }), "nothing");
    EXPECT_EQ(Raised([&] { buffer->Dispose(); }), "nothing");
    EXPECT_EQ(Raised([&] { buffer->ReleaseBuffer(); }), "ArgumentNullException: Value cannot be null.(_orvan_self)");
    EXPECT_EQ(log.Messages(), std::vector<std::string>{kRecordingUnsupported});
}

TEST_F(CommandBufferApiTest, SeveralTargetsNeedOneToTheDevicesCount)
{
    orvan::test::LogCapture log;
    zorbel::Ref<CommandBuffer> buffer = zorbel::New<CommandBuffer>();
    const RenderTargetIdentifier depth = RenderTargetIdentifier::FromType(2);
    EXPECT_EQ(Raised([&] { buffer->SetRenderTarget(nullptr, depth); }).rfind("NullReferenceException", 0), 0u);
    const int32_t supported = cbengine::SystemInfo::get_supportedRenderTargetCount();
    const struct
    {
        int32_t count;
        std::string raised;
    } cases[] = {
        {0, "ArgumentException: Invalid render target count: 0; at least one colour target is needed."},
        {supported + 1, "ArgumentException: Invalid render target count: " + std::to_string(supported + 1) + "; this device supports at most " +
                            std::to_string(supported) + " colour targets."},
    };
    for (const auto& c : cases)
    {
        auto colors = Managed::System::Array<RenderTargetIdentifier>::New(c.count);
        EXPECT_EQ(Raised([&] { buffer->SetRenderTarget(colors, depth); }), c.raised);
    }
    if (supported >= 1)
    {
        auto colors = Managed::System::Array<RenderTargetIdentifier>::New(supported);
        EXPECT_EQ(Raised([&] { buffer->SetRenderTarget(colors, depth); }), "nothing");
    }
    EXPECT_TRUE(log.HasMessage(kRecordingUnsupported));
}
}
