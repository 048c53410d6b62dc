// The managed CustomRenderTexture over its natives: creation lists an update state in the process-wide
// registry, the settings and zones reach that state, requests reach the manager, and a destroyed texture
// leaves it. Draws are counted by a recording draw target.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "Managed/Engine/CoreModule/CustomRenderTexture.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GraphicsFormatDesc.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/CustomRenderTexture/CustomRenderTextureRegistry.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Mono/Bindings/CustomRenderTextureBindings.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/MaterialCreation.h"
#include "Tests/Runtime/Mono/Bindings/BindingTestFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
using ManagedCustomRenderTexture = Managed::OrvanEngine::CustomRenderTexture;
using Managed::OrvanEngine::CustomRenderTextureUpdateZone;
using zorbel::Ref;

// Counts the zone draws of each texture, by instance ID.
class CrtCountingTarget final : public orvan::crt::CustomRenderTextureDrawTarget
{
public:
    // The empty overrides are steps no test here looks at. What leaves a trace is a clear, an
    // applied pass, a draw and, when a material is given, a vector written to it.
    void SetActive(orvan::crt::CustomRenderTextureState&, bool, int32_t) override {}
    void RestorePreviousTarget() override {}
    void PrepareTextures(orvan::crt::CustomRenderTextureState&) override {}
    void CopySecondIntoTexture(orvan::crt::CustomRenderTextureState&) override {}
    void ClearColor(const ColorRGBAf&) override { ++clears; }
    void BlitInitialization(orvan::crt::CustomRenderTextureState&, const Vector4f&, const Vector4f&) override {}
    void SetViewport(int32_t, int32_t) override {}
    // Like the device's target, the update writes its values into the update material (when one is given here).
    void SetMaterialVector(orvan::crt::CustomRenderTextureState&, const char* name, const Vector4f& value) override
    {
        if (writtenMaterial == nullptr)
            return;
        // The write is a real change to the material, which is what lets a test check that an
        // update's own writes are not taken for a user's change.
        FastPropertyName handle;
        InitFastPropertyName(handle, name);
        writtenMaterial->SetVector(handle, value);
    }
    void SetMaterialVectorArray(orvan::crt::CustomRenderTextureState&, const char*, const Vector4f*, uint32_t) override {}
    void SetMaterialFloatArray(orvan::crt::CustomRenderTextureState&, const char*, const float*, uint32_t) override {}
    void SetSelfTexture(orvan::crt::CustomRenderTextureState&, const char*, bool) override {}
    void SetDepthState() override {}
    // One entry is added per applied pass, in drawing order, so the list shows both how often and
    // in what sequence textures were updated.
    void ApplyPass(orvan::crt::CustomRenderTextureState& texture, int32_t) override { updated.push_back(texture.instanceID); }
    void DrawNullGeometryTriangles(uint32_t vertexCount) override { vertices.push_back(vertexCount); }

    int clears = 0;
    Material* writtenMaterial = nullptr;
    std::vector<uint32_t> vertices;
    std::vector<int32_t> updated;
};

// Runs each test on a null graphics device with widened capabilities, and puts the device, the
// capabilities and the process-wide texture registry back in order afterwards. Tests create
// textures through NewTexture, advance time with RunFrame and look at the engine's side through
// StateOf.
class CustomRenderTextureBindingTest : public BindingTest
{
protected:
    void SetUp() override
    {
        BindingTest::SetUp();
        previous = GetGfxDeviceInstancePointer();
        SetGfxDeviceInstance(&device);
        GraphicsCaps& caps = GetGraphicsCaps();
        // The whole usage table is copied, because the loop below alters entries of the
        // process-wide capabilities and TearDown must restore them exactly.
        savedUsage.assign(std::begin(caps.formatUsage), std::end(caps.formatUsage));
        savedMaxSize = caps.maxRenderTextureSize;
        caps.maxRenderTextureSize = 2048;
        // Adds the render bit for a colour and a depth format and leaves their other usage bits
        // alone, so the tests don't depend on what the device reports.
        for (GraphicsFormat format : {GetGraphicsFormatForRenderTextureFormat(0, false), DepthFormatToGraphicsFormat(2)})
            caps.formatUsage[format] |= 1u << kUsageRender;
        // Earlier tests' textures are gone by now.
        orvan::crt::GetCustomRenderTextureRegistry().SyncWithTextures();
        // Taken after the sync. Tests compare with this number and not with zero, so textures that
        // live outside the fixture do no harm.
        before = orvan::crt::GetCustomRenderTextureManager().GetTextureCount();
    }
    void TearDown() override
    {
        // By instance ID: a test may have destroyed its texture already.
        for (int32_t id : made)
            if (Object* texture = InstanceIdToObject(id))
                DestroyObjectImmediately(texture);
        // The registry outlives the test, so it is synced once more to drop the states of the
        // textures just destroyed.
        orvan::crt::GetCustomRenderTextureRegistry().SyncWithTextures();
        GraphicsCaps& caps = GetGraphicsCaps();
        std::copy(savedUsage.begin(), savedUsage.end(), caps.formatUsage);
        caps.maxRenderTextureSize = savedMaxSize;
        // The null device stays in place while the base destroys its objects; the previous device
        // comes back last.
        BindingTest::TearDown();
        SetGfxDeviceInstance(previous);
    }

    Ref<ManagedCustomRenderTexture> NewTexture(int32_t width, int32_t height)
    {
        // The ID goes into two lists: Track's, for the base fixture, and made, which lets this
        // TearDown destroy the texture before the capabilities are restored.
        Ref<ManagedCustomRenderTexture> wrapper = zorbel::New<ManagedCustomRenderTexture>(width, height);
        Track(wrapper);
        made.push_back(GetCachedPtr(wrapper.Object())->GetInstanceID());
        return wrapper;
    }
    static orvan::crt::CustomRenderTextureState* StateOf(const Ref<ManagedCustomRenderTexture>& wrapper)
    {
        // Gives null when the wrapper has lost its native object or the registry has no state for
        // it. The pointer leads to the registry's own state, so a test can change a setting
        // through it directly.
        Object* native = GetCachedPtr(wrapper.Object());
        return native != nullptr ? orvan::crt::GetCustomRenderTextureRegistry().Find(native->GetInstanceID()) : nullptr;
    }
    static void RunFrame(CrtCountingTarget& target)
    {
        // The order matters. Syncing first lets the update see the textures as they are now.
        // Recording material versions last takes in the values the update itself wrote, so they
        // don't look like a change in the next frame.
        orvan::crt::GetCustomRenderTextureRegistry().SyncWithTextures();
        orvan::crt::GetCustomRenderTextureManager().Update(target, 0, 0.016f, true);
        orvan::crt::GetCustomRenderTextureRegistry().RecordMaterialVersions();
    }
    static Ref<Managed::OrvanEngine::Material> WrapperOf(Material* material)
    {
        return Ref<Managed::OrvanEngine::Material>(static_cast<Managed::OrvanEngine::Material*>(WrapperForObject(material)));
    }

    // A member, so it is still alive when TearDown puts the previous device back.
    NullGfxDevice device;
    GfxDevice* previous = nullptr;
    std::vector<uint32_t> savedUsage;
    int32_t savedMaxSize = 0;
    size_t before = 0;
    std::vector<int32_t> made;
};

TEST_F(CustomRenderTextureBindingTest, CreationMakesASizedRenderTextureWithAnUpdateStateUntilItIsDestroyed)
{
    Ref<ManagedCustomRenderTexture> wrapper = NewTexture(64, 32);
    // The cast gives null for a missing native object as well as for one of another type, and the
    // assertion then stops the test before the pointer is used.
    auto* texture = dynamic_cast<RenderTexture*>(GetCachedPtr(wrapper.Object()));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetDesc().width, 64);
    EXPECT_EQ(texture->GetDesc().height, 32);
    EXPECT_EQ(texture->GetDesc().depthFormat, 0) << "no depth buffer";
    EXPECT_NE(texture->GetDesc().flags & kRTFlagCreatedFromScript, 0u);
    // The link must hold in both directions: the wrapper finds the texture, and the texture finds
    // the very same wrapper.
    EXPECT_EQ(WrapperForObject(texture), static_cast<ScriptingObjectRef>(wrapper.Object()));
    ASSERT_NE(StateOf(wrapper), nullptr);
    EXPECT_EQ(orvan::crt::GetCustomRenderTextureManager().GetTextureCount(), before + 1);

    // The first frame initialises it (with its colour) and updates it once: its update mode is "on load".
    EXPECT_EQ(wrapper->get_updateMode(), ManagedCustomRenderTexture::kOnLoad);
    // Renamed after creation, so the check of the state's name below shows that a later name gets
    // through as well.
    texture->SetName("Zones");
    CrtCountingTarget target;
    RunFrame(target);
    // One clear stands for the initialisation by colour. The update is counted separately, in
    // updateCount.
    EXPECT_EQ(target.clears, 1);
    EXPECT_EQ(wrapper->get_updateCount(), 1);
    EXPECT_EQ(StateOf(wrapper)->size.width, 64);
    EXPECT_EQ(StateOf(wrapper)->name, "Zones");

    DestroyObjectImmediately(texture);
    // The count is read after a sync, the step that brings the registry into line with the
    // textures that still exist.
    orvan::crt::GetCustomRenderTextureRegistry().SyncWithTextures();
    EXPECT_EQ(orvan::crt::GetCustomRenderTextureManager().GetTextureCount(), before);
    CustomRenderTexture_Internal_CreateCustomRenderTexture(nullptr);
    EXPECT_EQ(orvan::crt::GetCustomRenderTextureManager().GetTextureCount(), before) << "nothing without a wrapper";
}

TEST_F(CustomRenderTextureBindingTest, SettingsAndZonesReachTheUpdateState)
{
    Ref<ManagedCustomRenderTexture> wrapper = NewTexture(16, 16);
    // A custom render texture serves as the initialisation texture here, so the state can be
    // compared with a known instance ID.
    Ref<Managed::OrvanEngine::CustomRenderTexture> init = NewTexture(4, 4);
    wrapper->set_initializationTexture(init);
    wrapper->set_initializationColor(Managed::OrvanEngine::Color{0.25f, 0.5f, 0.75f, 1.0f});
    wrapper->set_initializationSource(1);
    wrapper->set_updatePeriod(0.5f);
    wrapper->set_updateZoneSpace(1);
    // 0x21 sets bits 0 and 5, the first and last of a cubemap's six faces. A mask cut short would
    // lose the higher one.
    wrapper->set_cubemapFaceMask(0x21);
    wrapper->set_doubleBuffered(true);
    wrapper->set_wrapUpdateZones(true);
    wrapper->set_updatePass(2);

    // No frame runs between the setters and these checks, so the settings must reach the state at
    // once. The reference is kept and also shows the zones set further down.
    const orvan::crt::CustomRenderTextureState& state = *StateOf(wrapper);
    EXPECT_EQ(state.initializationTextureInstanceID, GetCachedPtr(init.Object())->GetInstanceID());
    EXPECT_TRUE(state.hasInitializationTexture);
    // Reading the texture back must give the same managed object, not a second wrapper for it.
    EXPECT_EQ(zorbel::Ref<Managed::OrvanEngine::Object>(wrapper->get_initializationTexture()).Object(), init.Object());
    const Managed::OrvanEngine::Color color = wrapper->get_initializationColor();
    EXPECT_EQ(color.g, 0.5f);
    // The managed side passes plain integers; 1 must arrive as kMaterial here and as kPixel for
    // the zone space below.
    EXPECT_EQ(state.initializationSource, orvan::crt::InitializationSource::kMaterial);
    EXPECT_EQ(state.updatePeriod, 0.5f);
    EXPECT_EQ(state.zoneSpace, orvan::crt::ZoneSpace::kPixel);
    EXPECT_EQ(wrapper->get_cubemapFaceMask(), 0x21);
    EXPECT_TRUE(state.doubleBuffered);
    EXPECT_TRUE(state.wrapZones);
    EXPECT_EQ(state.updatePass, 2);
    // Choosing a pass does not imply a material: none was set, so the flag stays off although the
    // pass is 2.
    EXPECT_FALSE(state.hasUpdateMaterial);

    auto zones = Managed::System::Array<CustomRenderTextureUpdateZone>::New(2);
    zones[0] = CustomRenderTextureUpdateZone{{0.25f, 0.5f, 0.5f}, {0.5f, 0.5f, 1.0f}, 0.0f, -1, false};
    // The second zone has different values in neighbouring fields, such as 0.75 for center.x and
    // 0.25 for size.y, so fields read in the wrong order would show.
    zones[1] = CustomRenderTextureUpdateZone{{0.75f, 0.5f, 0.5f}, {0.5f, 0.25f, 1.0f}, 45.0f, 3, true};
    wrapper->SetUpdateZones(zones);
    ASSERT_EQ(wrapper->GetUpdateZoneCount(), 2);
    EXPECT_EQ(state.zones[1].center.x, 0.75f);
    EXPECT_EQ(state.zones[1].size.y, 0.25f);
    EXPECT_EQ(state.zones[1].rotation, 45.0f);
    EXPECT_EQ(state.zones[1].pass, 3);
    EXPECT_TRUE(state.zones[1].needSwap);
    EXPECT_FALSE(state.zones[0].needSwap);
    EXPECT_TRUE(state.zonesDirty);
    // A null array is accepted and means no zones; the two set before are removed.
    wrapper->SetUpdateZones(Ref<Managed::System::Array<CustomRenderTextureUpdateZone>>());
    EXPECT_EQ(wrapper->GetUpdateZoneCount(), 0);

    // Values outside their ranges are refused with their texts and change nothing.
    struct Refusal
    {
        // A pointer to the setter lets one loop try the four properties, which share the same
        // signature.
        void (ManagedCustomRenderTexture::*set)(int32_t);
        const char* text;
    };
    const Refusal refusals[] = {
        {&ManagedCustomRenderTexture::set_updateMode, "A custom render texture's update and initialisation modes are 0 (on load), 1 (realtime) or 2 (on demand)."},
        {&ManagedCustomRenderTexture::set_initializationMode, "A custom render texture's update and initialisation modes are 0 (on load), 1 (realtime) or 2 (on demand)."},
        {&ManagedCustomRenderTexture::set_initializationSource, "A custom render texture is initialised from 0 (a texture and a colour) or 1 (a material)."},
        {&ManagedCustomRenderTexture::set_updateZoneSpace, "A custom render texture's update zones are in space 0 (normalised) or 1 (pixels)."},
    };
    for (const Refusal& refusal : refusals)
    {
        // A fresh capture for each setter, so exactly one message must come from each call. The
        // value 3 lies outside both kinds of range, 0 to 2 and 0 to 1.
        orvan::test::LogCapture log;
        ((*wrapper).*refusal.set)(3);
        EXPECT_EQ(log.Messages(), std::vector<std::string>{refusal.text});
    }
    // The modes still have their initial 0, while source and zone space keep the 1 set earlier. A
    // refusal therefore leaves the old value and does not reset it.
    EXPECT_EQ(wrapper->get_updateMode(), 0);
    EXPECT_EQ(wrapper->get_initializationMode(), 0);
    EXPECT_EQ(wrapper->get_initializationSource(), 1);
    EXPECT_EQ(wrapper->get_updateZoneSpace(), 1);
}

TEST_F(CustomRenderTextureBindingTest, RequestedUpdatesDrawOnDemandTexturesAndNotRealtimeOnes)
{
    Ref<ManagedCustomRenderTexture> onDemand = NewTexture(8, 8);
    Ref<ManagedCustomRenderTexture> realtime = NewTexture(8, 8);
    // A material stands in through the state: drawing needs only that one is named.
    for (const Ref<ManagedCustomRenderTexture>& wrapper : {onDemand, realtime})
        StateOf(wrapper)->hasUpdateMaterial = true;
    onDemand->set_updateMode(ManagedCustomRenderTexture::kOnDemand);
    realtime->set_updateMode(ManagedCustomRenderTexture::kRealtime);
    CrtCountingTarget target;
    RunFrame(target); // the creation's own initialisation and update
    // Baselines are taken after the first frame, because that frame already counted the updates
    // that come with creation.
    const int32_t onDemandBefore = onDemand->get_updateCount();
    const int32_t realtimeBefore = realtime->get_updateCount();

    onDemand->RequestUpdate(3);
    realtime->RequestUpdate(3);
    target.vertices.clear();
    RunFrame(target);
    EXPECT_EQ(onDemand->get_updateCount(), onDemandBefore + 3);
    EXPECT_EQ(realtime->get_updateCount(), realtimeBefore + 1) << "realtime: once a frame, whatever is asked";
    // Three updates of the on-demand texture and one of the realtime texture make 3 + 1 = 4 draws.
    EXPECT_EQ(target.vertices, std::vector<uint32_t>(4, 6u)) << "one whole-texture zone of six vertices per update";

    // Realtime initialisation is not requested; an on-load one is, once however often it is asked.
    realtime->set_initializationMode(ManagedCustomRenderTexture::kRealtime);
    // Asked twice on purpose: the requests merge into one, so the next frame clears once for this
    // texture and once for the realtime one.
    onDemand->RequestInitialization();
    onDemand->RequestInitialization();
    target.clears = 0;
    RunFrame(target);
    EXPECT_EQ(target.clears, 2) << "the requested one and the realtime one";
    target.clears = 0;
    // Back to on load, and with no new request nothing is cleared. That shows that the earlier
    // request was used up and that leaving realtime mode takes effect.
    realtime->set_initializationMode(ManagedCustomRenderTexture::kOnLoad);
    RunFrame(target);
    EXPECT_EQ(target.clears, 0);
}
TEST_F(CustomRenderTextureBindingTest, ATextureReadingAnotherThroughItsInitialisationTextureOrMaterialUpdatesAfterIt)
{
    Ref<ManagedCustomRenderTexture> reader = NewTexture(8, 8);
    Ref<ManagedCustomRenderTexture> source = NewTexture(8, 8);
    for (const Ref<ManagedCustomRenderTexture>& wrapper : {reader, source})
    {
        // On-demand mode keeps frames from adding updates of their own, so the recorded order
        // reflects the requests.
        wrapper->set_updateMode(ManagedCustomRenderTexture::kOnDemand);
        StateOf(wrapper)->hasUpdateMaterial = true;
    }
    const int32_t readerID = StateOf(reader)->instanceID, sourceID = StateOf(source)->instanceID;
    CrtCountingTarget target;
    // Uses up the updates that come with creation, which would otherwise mix into the lists
    // compared below.
    RunFrame(target);
    // The reader is requested first each time. A result with the source in front can therefore
    // come only from the dependency between the two, not from the order of the requests.
    const auto updateBoth = [&] {
        target.updated.clear();
        reader->RequestUpdate(1);
        source->RequestUpdate(1);
        RunFrame(target);
        return target.updated;
    };
    EXPECT_EQ(updateBoth(), (std::vector<int32_t>{readerID, sourceID})) << "in request order while neither reads the other";
    // The reader now depends on the source, so the same pair of requests comes out reversed.
    reader->set_initializationTexture(source);
    EXPECT_EQ(updateBoth(), (std::vector<int32_t>{sourceID, readerID}));
    // Reading itself orders nothing and reports no cycle.
    orvan::test::LogCapture log;
    // The reader still reads the source, so the order stays as it was; the added self-reference
    // must neither change it nor log anything.
    source->set_initializationTexture(source);
    EXPECT_EQ(updateBoth(), (std::vector<int32_t>{sourceID, readerID}));
    EXPECT_EQ(log.Count(), 0u);

    // A texture its update material holds orders it the same way.
    reader->set_initializationTexture(nullptr);
    // With both links removed, the order checked next can come only from the texture held by the
    // material.
    source->set_initializationTexture(nullptr);
    Material* material = NewRuntimeMaterial(kInstantiateOrCreateFromCodeAwakeFromLoad, kMemBaseObject);
    ASSERT_NE(material, nullptr);
    FastPropertyName other;
    InitFastPropertyName(other, "_Other");
    // Places the source's instance ID straight into the material's saved texture properties, so
    // the dependency has to be found by looking through those.
    material->GetSavedProperties().m_TexEnvs[other].m_Texture = sourceID;
    reader->set_updateMaterial(WrapperOf(material));
    RunFrame(target); // the one update a changed material asks for
    EXPECT_EQ(updateBoth(), (std::vector<int32_t>{sourceID, readerID}));
    // The reader lets go of the material before it is destroyed.
    reader->set_updateMaterial(nullptr);
    DestroyObjectImmediately(material);
}

TEST_F(CustomRenderTextureBindingTest, AChangedMaterialAsksForOneUpdateAndTheUpdatesOwnWritesAskForNone)
{
    Ref<ManagedCustomRenderTexture> first = NewTexture(8, 8);
    Ref<ManagedCustomRenderTexture> second = NewTexture(8, 8);
    Material* material = NewRuntimeMaterial(kInstantiateOrCreateFromCodeAwakeFromLoad, kMemBaseObject);
    Material* initialization = NewRuntimeMaterial(kInstantiateOrCreateFromCodeAwakeFromLoad, kMemBaseObject);
    ASSERT_NE(material, nullptr);
    ASSERT_NE(initialization, nullptr);
    // Both read one material, which every update writes its parameters into.
    for (const Ref<ManagedCustomRenderTexture>& wrapper : {first, second})
    {
        // With on-demand mode and no requests in this test, any update after the first frame must
        // come from a material change.
        wrapper->set_updateMode(ManagedCustomRenderTexture::kOnDemand);
        wrapper->set_updateMaterial(WrapperOf(material));
        // The initialisation material is assigned while the textures still initialise from a
        // texture and colour, so for now it should have no effect.
        wrapper->set_initializationMaterial(WrapperOf(initialization));
    }
    CrtCountingTarget target;
    // From here on the target writes update parameters into the shared material, as a drawing
    // device would.
    target.writtenMaterial = material;
    RunFrame(target);
    // Runs one frame and returns how many updates the two textures got together. The local
    // "before" hides the fixture member of that name.
    const auto updatesOfAFrame = [&] {
        const int32_t before = first->get_updateCount() + second->get_updateCount();
        RunFrame(target);
        return first->get_updateCount() + second->get_updateCount() - before;
    };
    // If versions were recorded before the update instead of after it, these writes would look new
    // each time and the textures would never come to rest.
    EXPECT_EQ(updatesOfAFrame(), 0) << "the creation's update wrote the material; that asks for nothing";

    FastPropertyName tint;
    InitFastPropertyName(tint, "_Tint");
    // A write from outside, between frames. Both textures use the material, so the sum is 2, and
    // the following frame gives 0 because the new version has been recorded.
    material->SetVector(tint, Vector4f(1, 0, 0, 1));
    EXPECT_EQ(updatesOfAFrame(), 2) << "one each";
    EXPECT_EQ(updatesOfAFrame(), 0);

    // The initialisation material counts only while a texture initialises from it.
    initialization->SetVector(tint, Vector4f(0, 1, 0, 1));
    // Both textures still have initialisation source 0, so the changed material concerns neither.
    EXPECT_EQ(updatesOfAFrame(), 0);
    // Switching the source is enough to cause an update, even though no material changes in this
    // step.
    first->set_initializationSource(1);
    EXPECT_EQ(updatesOfAFrame(), 1) << "its versions now include the initialisation material's";
    initialization->SetVector(tint, Vector4f(0, 0, 1, 1));
    // The second texture has the same initialisation material but keeps source 0, so the sum is 1
    // and not 2.
    EXPECT_EQ(updatesOfAFrame(), 1);

    // Another material, or none, is a change as well.
    first->set_updateMaterial(nullptr);
    // Taking the material away counts once for the first texture. The second keeps its material
    // unchanged and adds nothing.
    EXPECT_EQ(updatesOfAFrame(), 1);
    EXPECT_EQ(updatesOfAFrame(), 0);
    // Both textures drop their references before the materials are destroyed, so no texture is
    // left naming a dead one.
    for (const Ref<ManagedCustomRenderTexture>& wrapper : {first, second})
    {
        wrapper->set_updateMaterial(nullptr);
        wrapper->set_initializationMaterial(nullptr);
    }
    DestroyObjectImmediately(material);
    DestroyObjectImmediately(initialization);
}
} // namespace
