/*
 * Creates cubemaps through the managed creation call and checks both sides of the result: the
 * native texture's shape and colour space, and the link between wrapper and engine object. A
 * fixture installs a null graphics device for the length of each test and hands out wrappers that
 * are allocated but not constructed, so the creation call is what binds them. One test walks
 * through accepted formats, the other through refusals, where the wrapper must stay unbound and
 * the half-made object must be gone from the registry.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Managed/Engine/CoreModule/Textures.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GraphicsFormat.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Mono/Bindings/TextureBindings.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Tests/Runtime/Mono/Bindings/BindingTestFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
using ManagedCubemap = Managed::OrvanEngine::Cubemap;
using zorbel::Ref;

class TextureBindingTest : public BindingTest
{
protected:
    void SetUp() override
    {
        BindingTest::SetUp();
        // The earlier device is remembered before the test's own one replaces it, so that teardown
        // can reinstall it.
        previous = GetGfxDeviceInstancePointer();
        SetGfxDeviceInstance(&device);
        savedNpot = GetGraphicsCaps().npotSupport;
    }
    void TearDown() override
    {
        GetGraphicsCaps().npotSupport = savedNpot;
        BindingTest::TearDown();
        // The device is swapped back last, so the base teardown still runs with the test's device
        // installed. It has to happen before the fixture is destroyed, because the installed
        // pointer refers to a member of it.
        SetGfxDeviceInstance(previous);
    }

    // A managed cubemap the test owns, made without its constructors; the creation call binds it.
    Ref<ManagedCubemap> NewWrapper()
    {
        Ref<ManagedCubemap> wrapper = zorbel::Allocate<ManagedCubemap>();
        Track(wrapper);
        return wrapper;
    }

    NullGfxDevice device;
    GfxDevice* previous = nullptr;
    int32_t savedNpot = 0;
};

TEST_F(TextureBindingTest, TheCubemapCreationCallBindsASixFaceTextureInTheFormatsColourSpace)
{
    const struct
    {
        int32_t format;
        int32_t flags;
        int32_t colourSpace;
        // In these rows flag value 1 goes with a mip chain and 0 with none, while the colour space
        // follows the format: 1 for the SRGB row, 0 for the UNorm row.
        bool mips;
    } cases[] = {
        {kFormatRGBA8_SRGB, 1, 1, true},
        {kFormatRGBA8_UNorm, 0, 0, false},
    };
    for (const auto& c : cases)
    {
        Ref<ManagedCubemap> wrapper = NewWrapper();
        ASSERT_TRUE(ManagedCubemap::Internal_CreateImpl(wrapper, 16, c.format, c.flags, 0)) << c.format;
        auto* cubemap = dynamic_cast<::Cubemap*>(GetCachedPtr(wrapper.Object()));
        ASSERT_NE(cubemap, nullptr);
        EXPECT_EQ(cubemap->GetDataWidth(), 16);
        EXPECT_EQ(cubemap->GetDataHeight(), 16);
        // The six faces are reported as depth, so a cubemap of size 16 reads as 16 x 16 x 6.
        EXPECT_EQ(cubemap->GetDataDepth(), 6);
        EXPECT_EQ(cubemap->GetDimension(), kTexDimCUBE);
        EXPECT_EQ(cubemap->GetStoredColorSpace(), c.colourSpace);
        EXPECT_EQ(cubemap->HasMipMaps(), c.mips);
        // Both directions are checked: the instance ID leads to the native object, and the native
        // object leads back to the same wrapper.
        EXPECT_EQ(InstanceIdToObject(cubemap->GetInstanceID()), cubemap);
        EXPECT_EQ(WrapperForObject(cubemap), static_cast<ScriptingObjectRef>(wrapper.Object()));
    }
}

TEST_F(TextureBindingTest, ARefusedCubemapLeavesTheWrapperUnboundAndNothingBehind)
{
    // With this capability at 0 a size that is not a power of two is refused. The 100 used below
    // lies between 64 and 128.
    GetGraphicsCaps().npotSupport = 0;
    Ref<ManagedCubemap> wrapper = NewWrapper();
    orvan::test::LogCapture log;
    EXPECT_FALSE(ManagedCubemap::Internal_CreateImpl(wrapper, 100, kFormatRGBA8_SRGB, 0, 0));
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"NPOT Cubemaps are not supported"});
    EXPECT_EQ(GetCachedPtr(wrapper.Object()), nullptr);
    // The log entry is the only trace of the refused cubemap's ID. A nonzero ID shows that an
    // object had been registered, and the failed lookup shows that it was removed again.
    const int32_t refusedID = log.Entries()[0].instanceID;
    EXPECT_NE(refusedID, 0);
    EXPECT_EQ(InstanceIdToObject(refusedID), nullptr);

    EXPECT_FALSE(Cubemap_Internal_CreateImpl(nullptr, 16, kFormatRGBA8_SRGB, 0, 0));
}
}  // namespace
