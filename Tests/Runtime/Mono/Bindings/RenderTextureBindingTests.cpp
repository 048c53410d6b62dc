/*
 * Drives the managed RenderTexture and its internal calls on a null graphics device. A wrapper is
 * bound to a native texture first, and the texture's surfaces are made only later, by an explicit
 * create call or by asking for a buffer. The tests follow that life cycle, the conversion of depth
 * bits, the descriptor checks and the pool of temporary textures. Device, format table and size
 * limit are global state, which the fixture replaces for each test and restores; tests that use
 * the pool create and destroy it themselves.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "Managed/Engine/CoreModule/DeviceQueries.h"
#include "Managed/Engine/CoreModule/Textures.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GraphicsFormatDesc.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Mono/Bindings/RenderTextureBindings.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Tests/Runtime/Mono/Bindings/BindingTestFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
using ManagedRenderTexture = Managed::OrvanEngine::RenderTexture;
using zorbel::Ref;

// Puts a null device in place of the current one and adjusts the global capabilities so that
// textures can be created on it.
class RenderTextureBindingTest : public BindingTest
{
protected:
    void SetUp() override
    {
        BindingTest::SetUp();
        previous = GetGfxDeviceInstancePointer();
        SetGfxDeviceInstance(&device);
        // A device that renders the default colour and depth formats.
        GraphicsCaps& caps = GetGraphicsCaps();
        // The whole table is saved, because restoring only the two formats changed below would tie
        // the teardown to that list.
        savedUsage.assign(std::begin(caps.formatUsage), std::end(caps.formatUsage));
        savedMaxSize = caps.maxRenderTextureSize;
        caps.maxRenderTextureSize = 2048;
        // Only the render bit is added; whatever other uses the table lists for these formats stay
        // as they were.
        for (GraphicsFormat format : {GetGraphicsFormatForRenderTextureFormat(0, false), DepthFormatToGraphicsFormat(2)})
            caps.formatUsage[format] |= 1u << kUsageRender;
    }
    void TearDown() override
    {
        GraphicsCaps& caps = GetGraphicsCaps();
        std::copy(savedUsage.begin(), savedUsage.end(), caps.formatUsage);
        caps.maxRenderTextureSize = savedMaxSize;
        // The base teardown runs while the null device is still installed, so anything it frees
        // meets the device it was made with.
        BindingTest::TearDown();
        SetGfxDeviceInstance(previous);
    }

    // Gives a wrapper bound to a native texture that has no surfaces yet: IsCreated() stays false
    // until something creates them. The parameterless constructor does not bind one, hence the
    // separate creation call.
    Ref<ManagedRenderTexture> NewCreated()
    {
        Ref<ManagedRenderTexture> wrapper = zorbel::New<ManagedRenderTexture>();
        Track(wrapper);
        ManagedRenderTexture::Internal_Create(wrapper);
        return wrapper;
    }

    // Counts the live native textures, so a test can show that a call made none.
    static size_t LiveRenderTextures()
    {
        std::vector<Object*> live;
        CollectLiveObjectsOfType(RenderTexture::GetClassTypeStatic(), live, true);
        return live.size();
    }

    // A member of the fixture, so it must no longer be the installed device once the test is over.
    NullGfxDevice device;
    GfxDevice* previous = nullptr;
    std::vector<uint32_t> savedUsage;
    int32_t savedMaxSize = 0;
};

TEST_F(RenderTextureBindingTest, TheCreationCallBindsAScriptCreatedTextureWhoseSurfacesComeAndGo)
{
    Ref<ManagedRenderTexture> wrapper = NewCreated();
    // The dynamic cast also confirms that the wrapper points to a texture and not to some other
    // object.
    auto* texture = dynamic_cast<RenderTexture*>(GetCachedPtr(wrapper.Object()));
    ASSERT_NE(texture, nullptr);
    EXPECT_NE(texture->GetDesc().flags & kRTFlagCreatedFromScript, 0u);
    // The binding is checked in both directions: the instance ID finds the native texture, and the
    // native texture finds this same wrapper.
    EXPECT_EQ(InstanceIdToObject(texture->GetInstanceID()), texture);
    EXPECT_EQ(WrapperForObject(texture), static_cast<ScriptingObjectRef>(wrapper.Object()));

    // Capturing starts before the first size change. The later comparison with a single message
    // therefore also proves that resizing before creation logs nothing.
    orvan::test::LogCapture log;
    wrapper->set_width(64);
    wrapper->set_height(32);
    EXPECT_EQ(wrapper->get_width(), 64);
    EXPECT_EQ(wrapper->get_height(), 32);
    EXPECT_FALSE(wrapper->IsCreated());
    ASSERT_TRUE(wrapper->Create());
    EXPECT_TRUE(wrapper->IsCreated());
    // Created: the size is fixed, with the texture's own refusal.
    wrapper->set_width(8);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Setting width of already created render texture is not supported!"});
    // The refused change leaves the old width and is only logged, not raised.
    EXPECT_EQ(wrapper->get_width(), 64);
    // Releasing frees the surfaces but leaves the texture bound to its wrapper, which still
    // answers.
    wrapper->Release();
    EXPECT_FALSE(wrapper->IsCreated());

    // The count is taken just before the call, so the textures already alive do not matter.
    const size_t before = LiveRenderTextures();
    RenderTexture_Internal_Create(nullptr);
    EXPECT_EQ(LiveRenderTextures(), before) << "no texture without a wrapper";
}

TEST_F(RenderTextureBindingTest, DepthSRGBAndMipCallsReachTheTexture)
{
    Ref<ManagedRenderTexture> wrapper = NewCreated();
    auto* texture = static_cast<RenderTexture*>(GetCachedPtr(wrapper.Object()));
    ScriptingObjectRef self = wrapper.Object();
    RenderTexture_set_depth(self, 0);
    EXPECT_EQ(RenderTexture_get_depth(self), 0);
    EXPECT_EQ(RenderTexture_get_sRGB(self), (texture->GetDesc().flags & kRTFlagSRGB) != 0);
    orvan::test::LogCapture log;
    // Nothing has been created yet, so this logs one error and returns without raising.
    RenderTexture_GenerateMips(self);
    EXPECT_EQ(log.Messages(),
              std::vector<std::string>{"RenderTexture.GenerateMips failed: render texture is not rendered into yet, or does not have a color surface."});
    RenderTexture_DiscardContents(self, true, true);
    // The count is still the 1 from the mip call, so discarding stays silent.
    EXPECT_EQ(log.Count(), 1u) << "nothing to discard before creation";
}

TEST_F(RenderTextureBindingTest, DepthIsSetAndReadInBits)
{
    Ref<ManagedRenderTexture> wrapper = NewCreated();
    ScriptingObjectRef self = wrapper.Object();
    // Requested bits are rounded up to a format that exists. Zero and below mean no depth, 1 to 16
    // give 16 bits, and more gives 24: 17 and 20 both read back as 24. The third number is the
    // native format index behind each result.
    const struct
    {
        int32_t set;
        int32_t read;
        int32_t format;
    } cases[] = {{16, 16, 1}, {20, 24, 2}, {0, 0, 0}, {1, 16, 1}, {17, 24, 2}, {-5, 0, 0}, {24, 24, 2}};
    for (const auto& c : cases)
    {
        // All rows use the same texture, which is possible because its surfaces are never created.
        RenderTexture_set_depth(self, c.set);
        EXPECT_EQ(RenderTexture_get_depth(self), c.read) << c.set;
        EXPECT_EQ(static_cast<RenderTexture*>(GetCachedPtr(self))->GetDesc().depthFormat, c.format) << c.set;
    }
}

// Each of the four members creates the texture first and hands out its own surface with the texture's instance ID.
TEST_F(RenderTextureBindingTest, ColourAndDepthBuffersCreateTheTextureAndNameItsSurfaces)
{
    using Managed::OrvanEngine::RenderBuffer;
    // Members of both spellings are called through pointers to member functions, so one loop
    // covers them and the flag picks the surface to expect.
    const struct
    {
        const char* member;
        RenderBuffer (ManagedRenderTexture::*get)();
        bool depth;
    } members[] = {
        {"colorBuffer", &ManagedRenderTexture::get_colorBuffer, false},
        {"GetColorBuffer", &ManagedRenderTexture::GetColorBuffer, false},
        {"depthBuffer", &ManagedRenderTexture::get_depthBuffer, true},
        {"GetDepthBuffer", &ManagedRenderTexture::GetDepthBuffer, true},
    };
    for (const auto& m : members)
    {
        // A new texture for each member: the first call creates the surfaces, so on a shared one
        // the later members would have nothing left to prove.
        Ref<ManagedRenderTexture> wrapper = NewCreated();
        auto* texture = static_cast<RenderTexture*>(GetCachedPtr(wrapper.Object()));
        wrapper->set_width(32);
        wrapper->set_height(16);
        ASSERT_FALSE(texture->IsCreated());
        const RenderBuffer buffer = ((*wrapper).*m.get)();
        EXPECT_TRUE(texture->IsCreated()) << m.member;
        EXPECT_EQ(buffer.m_RenderTextureInstanceID, texture->GetInstanceID()) << m.member;
        RenderSurfaceBase* expected = m.depth ? texture->GetDepthSurface() : texture->GetColorSurface();
        // Without this check, a null surface on both sides would pass the comparison that follows.
        ASSERT_NE(expected, nullptr) << m.member;
        EXPECT_EQ(reinterpret_cast<RenderSurfaceBase*>(buffer.m_BufferPtr), expected) << m.member;
        // The engine writes the whole record, the upper half of the ID slot as zero.
        uint32_t words[4] = {1, 1, 1, 1};
        (m.depth ? RenderTexture_GetDepthBuffer_Injected : RenderTexture_GetColorBuffer_Injected)(wrapper.Object(), words);
        // The words all started as 1, so the zero in the second one can only have been written by
        // the call.
        EXPECT_EQ(words[0], static_cast<uint32_t>(texture->GetInstanceID())) << m.member;
        EXPECT_EQ(words[1], 0u) << m.member;
    }
}

TEST_F(RenderTextureBindingTest, ADestroyedTextureRaisesTheNullReference)
{
    Ref<ManagedRenderTexture> wrapper = NewCreated();
    // Only the native texture is destroyed. The wrapper stays reachable, as it would in a script
    // that kept its reference.
    DestroyObjectImmediately(GetCachedPtr(wrapper.Object()));
    // The exception has an empty message, so nothing follows the colon and space. Methods and
    // properties alike must raise it.
    EXPECT_EQ(Raised([&] { wrapper->Create(); }), "NullReferenceException: ");
    EXPECT_EQ(Raised([&] { wrapper->get_width(); }), "NullReferenceException: ");
    EXPECT_EQ(Raised([&] { wrapper->GetColorBuffer(); }), "NullReferenceException: ");
    EXPECT_EQ(Raised([&] { wrapper->get_depthBuffer(); }), "NullReferenceException: ");
}

TEST_F(RenderTextureBindingTest, TheDescriptorRoundTripsAndTemporariesComeBackFromThePool)
{
    Ref<ManagedRenderTexture> wrapper = NewCreated();
    RenderTextureDesc desc;
    RenderTexture_GetDescriptor_Injected(wrapper.Object(), &desc);
    // A texture that has been given no size is 256 wide.
    EXPECT_EQ(desc.width, 256);
    desc.width = 64;
    desc.height = 32;
    // Applying a descriptor works here because the texture has no surfaces yet.
    RenderTexture_SetRenderTextureDescriptor_Injected(wrapper.Object(), &desc);
    RenderTextureDesc read;
    RenderTexture_GetDescriptor_Injected(wrapper.Object(), &read);
    EXPECT_EQ(read.width, 64);
    EXPECT_EQ(read.height, 32);
    // The script-created flag must survive the round trip.
    EXPECT_NE(read.flags & kRTFlagCreatedFromScript, 0u);

    // Without the pool the request returns null and does not raise.
    EXPECT_EQ(RenderTexture_GetTemporary_Internal_Injected(&desc), nullptr) << "no pool";
    CreateRenderBufferManager();
    ScriptingObjectRef temporary = RenderTexture_GetTemporary_Internal_Injected(&desc);
    ASSERT_NE(temporary, nullptr);
    RenderTexture* pooled = dynamic_cast<RenderTexture*>(GetCachedPtr(temporary));
    ASSERT_NE(pooled, nullptr);
    EXPECT_EQ(pooled->GetDesc().width, 64);
    RenderTexture_ReleaseTemporary(temporary);
    // Releasing null is accepted and does nothing to the pool, as the next request shows.
    RenderTexture_ReleaseTemporary(nullptr);
    // An equal descriptor brings back the very same wrapper, so the pool reuses the released
    // texture and does not make another.
    EXPECT_EQ(RenderTexture_GetTemporary_Internal_Injected(&desc), temporary) << "the released one again";
    // Handed back once more, so that no temporary is still in use when the pool is destroyed.
    RenderTexture_ReleaseTemporary(temporary);
    DestroyRenderBufferManager();
}

using Managed::OrvanEngine::RenderTextureDescriptor;
using Managed::OrvanEngine::RenderTextureFormat;
using Managed::OrvanEngine::RenderTextureReadWrite;

// A descriptor that passes validation, for tests that then spoil chosen fields of it.
RenderTextureDescriptor SizedDescriptor()
{
    return ManagedRenderTexture::TemporaryDescriptor(64, 32, 24, RenderTextureFormat::ARGB32, RenderTextureReadWrite::Default, 1, 0, 0, false);
}

TEST_F(RenderTextureBindingTest, TemporaryRequestsFromSizesCarryTheirDepthIndexAndFlags)
{
    // Depth bits become a table index: 0 and below give 0, 8 gives 1, and 17 and 24 give 2.
    // Comparing the rows shows what the arguments add to the flags: the Default and sRGB modes
    // carry 0x4 where Linear does not (0xA6 against 0xA2), and dynamic scaling adds 0x400 (0x4A2
    // against 0xA2).
    const struct
    {
        int32_t depth;
        RenderTextureReadWrite mode;
        bool dynamicScale;
        int32_t depthIndex;
        int32_t flags;  // as the engine receives them, after the script's own bit
    } cases[] = {
        {24, RenderTextureReadWrite::Linear, false, 2, 0xA2},
        {8, RenderTextureReadWrite::Default, true, 1, 0x4A6},
        {0, RenderTextureReadWrite::sRGB, false, 0, 0xA6},
        {-3, RenderTextureReadWrite::Default, false, 0, 0xA6},
        {17, RenderTextureReadWrite::Linear, true, 2, 0x4A2},
    };
    for (const auto& c : cases)
    {
        RenderTextureDescriptor desc = ManagedRenderTexture::TemporaryDescriptor(16, 8, c.depth, RenderTextureFormat::ARGB32, c.mode, 1, 0, 0,
            c.dynamicScale);
        EXPECT_EQ(desc.m_DepthBufferBitsIndex, c.depthIndex) << c.depth;
        EXPECT_EQ(desc.m_Flags | RenderTextureDescriptor::kFlagCreatedFromScript, c.flags) << c.depth;
        EXPECT_EQ(desc.m_VolumeDepth, 1);
        EXPECT_EQ(desc.m_Dimension, 2);
        EXPECT_EQ(desc.m_ShadowSamplingMode, 2);
    }
    CreateRenderBufferManager();
    // The same request now goes all the way through the pool, and the native descriptor is read to
    // see what arrived.
    Ref<ManagedRenderTexture> temporary = ManagedRenderTexture::GetTemporary(16, 8, 24, RenderTextureFormat::ARGB32, RenderTextureReadWrite::Linear);
    ASSERT_TRUE(temporary);
    // A reference into the pooled texture, so the checks come before the release.
    const RenderTextureDesc& pooled = static_cast<RenderTexture*>(GetCachedPtr(temporary.Object()))->GetDesc();
    EXPECT_EQ(pooled.width, 16);
    EXPECT_EQ(pooled.depthFormat, 2);
    EXPECT_NE(pooled.flags & kRTFlagCreatedFromScript, 0u);
    EXPECT_EQ(pooled.flags & kRTFlagSRGB, 0u) << "linear mode";
    ManagedRenderTexture::ReleaseTemporary(temporary);
    DestroyRenderBufferManager();
}

TEST_F(RenderTextureBindingTest, DescriptorsAreCheckedFieldByFieldInOrderBeforeAnythingIsMade)
{
    // Rows that spoil two fields pin the order of the checks, because only the first bad field is
    // reported: width before sample count, height before volume depth, volume depth before sample
    // count. The sample counts show that 8 is accepted while 3, 16 and -2 are not.
    const struct
    {
        const char* name;
        void (*spoil)(RenderTextureDescriptor&);
        const char* raised;
    } cases[] = {
        {"sample count 8", [](RenderTextureDescriptor& d) { d.m_MsaaSamples = 8; }, nullptr},
        {"width", [](RenderTextureDescriptor& d) { d.m_Width = 0; d.m_MsaaSamples = 3; }, "width"},
        {"height", [](RenderTextureDescriptor& d) { d.m_Height = -1; d.m_VolumeDepth = 0; }, "height"},
        {"volume depth", [](RenderTextureDescriptor& d) { d.m_VolumeDepth = 0; d.m_MsaaSamples = 3; }, "volumeDepth"},
        {"sample count 3", [](RenderTextureDescriptor& d) { d.m_MsaaSamples = 3; }, "msaaSamples"},
        {"sample count 16", [](RenderTextureDescriptor& d) { d.m_MsaaSamples = 16; }, "msaaSamples"},
        {"sample count -2", [](RenderTextureDescriptor& d) { d.m_MsaaSamples = -2; }, "msaaSamples"},
    };
    // The row with 8 samples passes validation and really asks for a texture, so the pool has to
    // exist.
    CreateRenderBufferManager();
    for (const auto& c : cases)
    {
        RenderTextureDescriptor desc = SizedDescriptor();
        c.spoil(desc);
        // The request and the release share one lambda, so an accepted temporary is given back
        // before the next row.
        const std::string raised = Raised([&] {
            if (Ref<ManagedRenderTexture> temporary = ManagedRenderTexture::GetTemporary(desc))
                ManagedRenderTexture::ReleaseTemporary(temporary);
        });
        if (c.raised == nullptr)
        {
            EXPECT_EQ(raised, "nothing") << c.name;
            continue;
        }
        EXPECT_EQ(raised.substr(0, raised.find(':')), "ArgumentException") << c.name;
        // The parameter name is looked for with its brackets, so a field merely mentioned in the
        // message text does not count.
        EXPECT_NE(raised.find(std::string("(") + c.raised + ")"), std::string::npos) << c.name << ": " << raised;
    }
    DestroyRenderBufferManager();
    // A depth index outside the table cannot be read at all.
    RenderTextureDescriptor desc = SizedDescriptor();
    // The table has entries 0 to 2. Index 3 fails in the lookup itself and so raises the index
    // exception, not the argument one that the other fields get. Searching backwards from position
    // 0 tests that the text starts with the type name.
    desc.m_DepthBufferBitsIndex = 3;
    EXPECT_EQ(Raised([&] { ManagedRenderTexture::ValidateRenderTextureDesc(desc); }).rfind("IndexOutOfRangeException", 0), 0u);
}

TEST_F(RenderTextureBindingTest, ConstructorsApplyTheirValuesAndDepthReadsInBits)
{
    // Unlike the parameterless form, this constructor binds the native texture at once, as the
    // pointer check shows.
    Ref<ManagedRenderTexture> texture = zorbel::New<ManagedRenderTexture>(32, 16, 8);
    Track(texture);
    ASSERT_NE(GetCachedPtr(texture.Object()), nullptr);
    EXPECT_EQ(texture->get_width(), 32);
    EXPECT_EQ(texture->get_height(), 16);
    EXPECT_EQ(static_cast<RenderTexture*>(GetCachedPtr(texture.Object()))->GetDesc().colorFormat, 7);
    // No read-write mode was given, so the texture follows the project's colour space: sRGB is on
    // only when that is linear.
    EXPECT_EQ(texture->get_sRGB(),
        Managed::OrvanEngine::QualitySettings::get_activeColorSpace() == Managed::OrvanEngine::ColorSpace::Linear);
    // The script property rounds as the native call does: 8 goes up to 16, while 32 comes down to
    // 24, the deepest there is.
    for (const auto& [bits, reads] : std::vector<std::pair<int32_t, int32_t>>{{8, 16}, {32, 24}, {0, 0}, {16, 16}})
    {
        texture->set_depth(bits);
        EXPECT_EQ(texture->get_depth(), reads) << bits;
    }
    // An explicit sRGB mode holds whatever the active colour space is.
    Ref<ManagedRenderTexture> srgb = zorbel::New<ManagedRenderTexture>(8, 8, 0, RenderTextureFormat::ARGB32, RenderTextureReadWrite::sRGB);
    Track(srgb);
    EXPECT_TRUE(srgb->get_sRGB());
    // Copying takes over the source's descriptor, so the new texture is 8 wide without being given
    // a size.
    Ref<ManagedRenderTexture> copy = zorbel::New<ManagedRenderTexture>(srgb);
    Track(copy);
    EXPECT_EQ(copy->get_descriptor().m_Width, 8);
    // The empty reference is typed, which selects the copying constructor. It must name its own
    // parameter and not fail later on the missing source.
    EXPECT_EQ(Raised([] { zorbel::New<ManagedRenderTexture>(Ref<ManagedRenderTexture>()); }),
        "ArgumentNullException: " + std::string(ManagedRenderTexture::kNullSourceMessage) + "(textureToCopy)");
}
}  // namespace
