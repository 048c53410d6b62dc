// The managed command buffer: its checks and defaults ahead of the native buffer, the reference it holds and
// gives back once, what its calls record, and the submesh clamp of DrawMesh, which warns before any argument error.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Managed/Engine/CoreModule/CommandBuffer.h"
#include "Managed/Engine/CoreModule/DeviceQueries.h"
#include "Managed/Engine/CoreModule/Materials.h"
#include "Managed/Engine/CoreModule/Mesh.h"
#include "Managed/Engine/CoreModule/NativeCall.h"
#include "Zorbel/InternalCall.h"
#include "Runtime/Graphics/CommandBuffer/RenderingCommandBuffer.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Tests/Runtime/Mono/Bindings/BindingTestFixture.h"
#include "Runtime/Logging/LogMessageOnce.h"
#include "Tests/Support/LogCapture.h"

namespace
{
namespace cbengine = Managed::OrvanEngine;
using cbengine::Rendering::CommandBuffer;
using cbengine::Rendering::RenderTargetIdentifier;

// The tests use the managed command buffer and then look at the native one through the handle
// stored in the wrapper. Accepted calls append records to the native byte stream, each a payload
// behind four leading bytes, and the tests check the stream's size or copy a payload out. Refused
// calls are checked by their exception text and, where it matters, by an untouched stream or log.
// Wrappers hold native references, so TearDown collects them and runs their finalizers before the
// base fixture goes away.
class CommandBufferApiTest : public BindingTest
{
protected:
    void SetUp() override
    {
        BindingTest::SetUp();
        // Messages that are logged only once are remembered between tests; clearing the record
        // keeps an earlier test from silencing one expected here.
        ClearLogMessageOnceRecord();
    }
    void TearDown() override
    {
        // The order matters: the collection finds the wrappers that tests left undisposed, and
        // only then are their finalizers there to run. Both must happen before the base teardown.
        zorbel::Collect();
        zorbel::RunPendingFinalizers();
        BindingTest::TearDown();
    }
    zorbel::Ref<cbengine::Mesh> MeshOfSubmeshes(uint32_t count)
    {
        zorbel::Ref<cbengine::Mesh> mesh = zorbel::New<cbengine::Mesh>();
        Track(mesh);
        // The submesh count is set on the native mesh behind the wrapper, so a test gets the
        // number it needs without supplying geometry.
        static_cast<::Mesh*>(GetCachedPtr(mesh.Object()))->SetSubMeshCount(count, false);
        return mesh;
    }
};

TEST_F(CommandBufferApiTest, ABadSubmeshIsClampedWithAWarningBeforeTheMaterialIsChecked)
{
    zorbel::Ref<CommandBuffer> buffer = zorbel::New<CommandBuffer>();
    zorbel::Ref<cbengine::Mesh> mesh = MeshOfSubmeshes(2);
    const cbengine::Matrix4x4 identity = cbengine::Matrix4x4::get_identity();
    // The mesh has two submeshes, so 0 and 1 are valid. Indices 5 and 2 are clamped down to 1, -3
    // is raised to 0, and 1 passes without a warning.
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
        // A fresh capture for each row keeps the warnings of one index from being counted for the
        // next.
        orvan::test::LogCapture log;
        // The material is null in every row, so each call ends in the exception. A warning that
        // was logged all the same proves that the clamp ran first.
        EXPECT_EQ(Raised([&] { buffer->DrawMesh(mesh, identity, nullptr, c.submesh, 0); }), "ArgumentNullException: Value cannot be null.(material)")
            << c.submesh;
        std::vector<std::string> warnings;
        // Only warnings are compared; entries of other types do not affect the result.
        for (const auto& entry : log.Entries())
            if (entry.type == LogType_Warning)
                warnings.push_back(entry.message);
        EXPECT_EQ(warnings, c.warnings) << c.submesh;
    }
    orvan::test::LogCapture log;
    // A null mesh has no submesh count to clamp against, so its check comes first: index 9 raises
    // the mesh error without a warning.
    EXPECT_EQ(Raised([&] { buffer->DrawMesh(nullptr, identity, nullptr, 9, 0); }), "ArgumentNullException: Value cannot be null.(mesh)");
    EXPECT_EQ(log.CountOfType(LogType_Warning), 0u);
}

TEST_F(CommandBufferApiTest, AWrapperOwnsOneReferenceOfItsNativeBufferAndGivesItBackOnce)
{
    zorbel::Ref<CommandBuffer> buffer = zorbel::New<CommandBuffer>();
    // The wrapper keeps the native pointer as an integer handle, which is cast back to inspect the
    // buffer directly.
    auto* native = reinterpret_cast<RenderingCommandBuffer*>(buffer->m_NativeHandle.value);
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(native->GetName(), "Unnamed command buffer");
    buffer->set_name(Managed::System::String::FromUtf8("Grab pass"));
    EXPECT_EQ(native->GetName(), "Grab pass");
    buffer->SetGlobalFloat(3, 1.0f);
    buffer->GetTemporaryRT(4, 64, 64, 0, 1);
    buffer->SetGlobalVector(5, cbengine::Vector4{1, 2, 3, 4});
    // The float record is 4 leading bytes, a 4-byte ID and a 4-byte value, 12 in all. The vector
    // record has 16 bytes of value instead, which makes 24, and the temporary target takes 60.
    EXPECT_EQ(native->Stream().Size(), 12u + 60u + 24u);
    buffer->Clear();
    EXPECT_EQ(native->Stream().Size(), 0u);

    // A camera listing keeps the buffer alive past the wrapper.
    native->Retain();
    EXPECT_EQ(Raised([&] { buffer->Dispose(); }), "nothing");
    // The second Dispose must not release again. One release leaves the count at 1; another would
    // take away the reference held by the test.
    EXPECT_EQ(Raised([&] { buffer->Dispose(); }), "nothing");
    EXPECT_EQ(native->GetRefCount(), 1);
    // Gives back the reference the test took itself, which is the last one.
    native->Release();
}

TEST_F(CommandBufferApiTest, EveryCallOnAReleasedBufferNamesTheMissingSelf)
{
    zorbel::Ref<CommandBuffer> buffer = zorbel::New<CommandBuffer>();
    // From here on the wrapper has no native buffer. Unlike a second Dispose, which is silent,
    // each call below must raise.
    buffer->Dispose();
    const RenderTargetIdentifier target = RenderTargetIdentifier::FromType(2);
    // The loop below treats entry 3, the DrawMesh call, differently, so a call inserted ahead of
    // it means changing that index as well.
    const std::vector<std::function<void()>> calls = {
        [&] { buffer->ReleaseBuffer(); },
        [&] { buffer->set_name(Managed::System::String::FromUtf8("x")); },
        [&] { buffer->Clear(); },
        [&] { buffer->DrawMesh(MeshOfSubmeshes(1), cbengine::Matrix4x4::get_identity(), nullptr, 0, 0); },
        [&] { buffer->Blit(target, target); },
        [&] { buffer->GetTemporaryRT(1, 8, 8, 0, 0); },
        [&] { buffer->ReleaseTemporaryRT(1); },
        [&] { buffer->SetGlobalFloat(1, 0.0f); },
        [&] { buffer->SetGlobalVector(1, cbengine::Vector4{}); },
        [&] { buffer->SetGlobalTexture(1, target); },
        [&] { buffer->SetRenderTarget(Managed::System::Array<RenderTargetIdentifier>::New(1), target); },
    };
    for (size_t i = 0; i < calls.size(); ++i)
    {
        const std::string raised = Raised(calls[i]);
        // DrawMesh checks its material on the managed side before the engine sees the buffer.
        if (i == 3)
            EXPECT_EQ(raised, "ArgumentNullException: Value cannot be null.(material)");
        else
            EXPECT_EQ(raised, "ArgumentNullException: Value cannot be null.(_orvan_self)") << i;
    }
}

TEST_F(CommandBufferApiTest, BlitsRecordTheirSourceTextureOrIdentifier)
{
    zorbel::Ref<CommandBuffer> buffer = zorbel::New<CommandBuffer>();
    auto* native = reinterpret_cast<RenderingCommandBuffer*>(buffer->m_NativeHandle.value);
    RenderTargetIdentifier source = RenderTargetIdentifier::FromNameID(21);
    const RenderTargetIdentifier camera = RenderTargetIdentifier::FromType(2);
    buffer->Blit(source, camera);
    // The typed null picks the texture overload; a bare nullptr would not say which kind of source
    // is meant.
    buffer->Blit(zorbel::Ref<cbengine::Texture>(nullptr), camera, nullptr, 0);
    BlitPayload first;
    // The first four bytes come before the payload and are skipped. Copying the bytes avoids
    // reading a struct in place from a byte stream that may not be aligned for it.
    std::memcpy(&first, native->Stream().Data() + 4, sizeof(first));
    EXPECT_EQ(first.source.nameID, 21);
    EXPECT_EQ(first.destination.type, 2);
    // The short form of Blit names no pass and records -1.
    EXPECT_EQ(first.shaderPass, -1);
    EXPECT_EQ(first.scale[0], 1.0f);
    BlitPayload second;
    // The second payload starts at byte 56: 4 leading bytes and 48 of payload for the first blit,
    // then 4 leading bytes of its own.
    std::memcpy(&second, native->Stream().Data() + 4 + 48 + 4, sizeof(second));
    EXPECT_EQ(second.source.type, 20);
    EXPECT_EQ(second.source.nameID, -1);
    // A texture source is stored as an index into the buffer's texture list. The null texture has
    // index 1 here, and its entry there is 0, as the last check shows.
    EXPECT_EQ(second.source.listIndex, 1);
    EXPECT_EQ(native->TextureIDs()[1], 0);
}

TEST_F(CommandBufferApiTest, SeveralTargetsNeedOneToTheDevicesCount)
{
    orvan::test::LogCapture log;
    zorbel::Ref<CommandBuffer> buffer = zorbel::New<CommandBuffer>();
    const RenderTargetIdentifier depth = RenderTargetIdentifier::FromType(2);
    // Finding the name at position 0 tests only how the text begins, so the rest of the message is
    // left open.
    EXPECT_EQ(Raised([&] { buffer->SetRenderTarget(nullptr, depth); }).rfind("NullReferenceException", 0), 0u);
    // The limit depends on the device, so the expected texts are built from it. With a limit of 4,
    // an array of 5 must report count 5 and at most 4 targets.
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
    // On a device that reports no targets there is no accepted count to try, so this part is
    // skipped.
    if (supported >= 1)
    {
        auto colors = Managed::System::Array<RenderTargetIdentifier>::New(supported);
        EXPECT_EQ(Raised([&] { buffer->SetRenderTarget(colors, depth); }), "nothing");
    }
    // The refusals are reported by exception alone, and the accepted call logs nothing either.
    EXPECT_EQ(log.Count(), 0u);
    auto* native = reinterpret_cast<RenderingCommandBuffer*>(buffer->m_NativeHandle.value);
    // The payload has room for a fixed number of colours, so it is read only if the device's limit
    // fits in it. Nothing else was recorded before, so the accepted call is the first record.
    if (supported >= 1 && supported <= kMaxCommandColorTargets)
    {
        SetRenderTargetMultiPayload payload;
        std::memcpy(&payload, native->Stream().Data() + 4, sizeof(payload));
        EXPECT_EQ(payload.colorCount, supported);
        EXPECT_EQ(payload.depthType, 2);
        EXPECT_EQ(payload.cubemapFace, -1);
    }
}

TEST_F(CommandBufferApiTest, ActionArraysShorterThanTheColoursAreRefused)
{
    using SetTargets = void(cbengine::native::Obj, cbengine::native::Obj, cbengine::native::In, cbengine::native::Obj, cbengine::native::Obj, int32_t,
        int32_t);
    // Binds the native entry point by its full signature and calls it without the managed wrapper,
    // so the checks tested here are the native side's own.
    auto* const setTargets = ZORBEL_ICALL(SetTargets,
        "OrvanEngine.Rendering.CommandBuffer::SetRenderTargetMulti_Internal_Injected(OrvanEngine.Rendering.RenderTargetIdentifier[],"
        "OrvanEngine.Rendering.RenderTargetIdentifier&,OrvanEngine.Rendering.RenderBufferLoadAction[],"
        "OrvanEngine.Rendering.RenderBufferStoreAction[],OrvanEngine.Rendering.RenderBufferLoadAction,"
        "OrvanEngine.Rendering.RenderBufferStoreAction)");
    zorbel::Ref<CommandBuffer> buffer = zorbel::New<CommandBuffer>();
    auto* native = reinterpret_cast<RenderingCommandBuffer*>(buffer->m_NativeHandle.value);
    const RenderTargetIdentifier depth = RenderTargetIdentifier::FromType(2);
    auto colors = Managed::System::Array<RenderTargetIdentifier>::New(2);
    // Plain 32-bit integers fill in for the load and store action enums; one array is too short
    // for two colours, the other fits.
    auto one = Managed::System::Array<int32_t>::New(1);
    auto two = Managed::System::Array<int32_t>::New(2);
    (*two)[0] = 2;
    const std::string refused = "ArgumentException: The load and store action arrays need one entry for each of the 2 colour targets.";
    // The short array is passed first as the load actions and then as the store actions, so each
    // of the two lengths is shown to be checked.
    EXPECT_EQ(Raised([&] { setTargets(buffer.Object(), colors.Object(), &depth, one.Object(), two.Object(), 0, 0); }), refused);
    EXPECT_EQ(Raised([&] { setTargets(buffer.Object(), colors.Object(), &depth, two.Object(), one.Object(), 0, 0); }), refused);
    // Refused calls must leave no partial record behind. It also means that the accepted call
    // further down starts at the beginning of the stream.
    EXPECT_EQ(native->Stream().Size(), 0u);
    // Nine is one over the recording limit of 8, which holds whatever the device supports. The
    // action arrays are null, so their lengths cannot be the reason for the refusal.
    auto nine = Managed::System::Array<RenderTargetIdentifier>::New(9);
    EXPECT_EQ(Raised([&] { setTargets(buffer.Object(), nine.Object(), &depth, nullptr, nullptr, 0, 0); }),
        "ArgumentException: Invalid render target count: 9; a command buffer records at most 8 colour targets.");
    (*colors)[0] = RenderTargetIdentifier::FromType(10);
    (*colors)[1] = RenderTargetIdentifier::FromNameID(77);
    // A null action array is allowed, unlike a short one; here only the load actions are given.
    EXPECT_EQ(Raised([&] { setTargets(buffer.Object(), colors.Object(), &depth, two.Object(), nullptr, 0, 0); }), "nothing");
    SetRenderTargetMultiPayload payload;
    std::memcpy(&payload, native->Stream().Data() + 4, sizeof(payload));
    // The 2 was written into the first element of the load array, so it must come from there and
    // not from the single load argument, which is 0.
    EXPECT_EQ(payload.colorLoad[0], 2);
    EXPECT_EQ(payload.colorStore[0], 0);
    // Every identifier of the array is read at the managed stride, not only the first.
    EXPECT_EQ(payload.colorType[0], 10);
    EXPECT_EQ(payload.colorType[1], RenderTargetIdentifier::kPropertyName);
    EXPECT_EQ(payload.colorNameID[1], 77);
}
}
