/*
 * Drives a TextureStreamingManager frame by frame and checks its texture and renderer records, the
 * uploads it asks for and the return to full size when streaming goes off. The fixture installs
 * global quality settings and plugs upload and scene services into the manager; these lambdas work
 * on file-level variables and fake renderers instead of a device and a scene. Dropping levels
 * takes several Update calls: one schedules the job, the next applies its requests, and a later
 * one sees the upload finished and moves the loaded level. Tests steer that last step through
 * gUploadsDone.
 */
#include <gtest/gtest.h>

#include <deque>
#include <utility>
#include <vector>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GraphicsFormat.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureStreamingManager.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Tests/Support/JobSystemScope.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"

namespace
{
// Renderers stand in as plain records: the manager only hands their pointers back to the services.
struct FakeRenderer
{
    bool active = true;
    Vector3f center{0.0f, 0.0f, 0.0f};
    std::vector<int32_t> textures;
    int32_t slot = -1;
};

// Undoes AsRenderer. The object behind the reference is really a FakeRenderer, so its fields may
// be read only through this cast, not as a Renderer.
FakeRenderer& Fake(Renderer& renderer)
{
    return reinterpret_cast<FakeRenderer&>(renderer);
}

Renderer& AsRenderer(FakeRenderer& fake)
{
    return reinterpret_cast<Renderer&>(fake);
}

// The service lambdas capture nothing, so they reach the manager under test and the test's own
// state through these four variables.
TextureStreamingManager* gManager = nullptr;
std::vector<std::pair<Texture2D*, int32_t>> gUploads;
// One answer for all uploads in flight: once it is true, the next Update sees the pending textures
// as finished.
bool gUploadsDone = false;
Renderer* gFound = nullptr;

class TextureStreamingManagerTest : public ::testing::Test
{
protected:
    // The quality slot and the streaming capability are shared by the whole process, so their old
    // values are saved here and put back in TearDown.
    void SetUp() override
    {
        EnsureObjectSystemStarted();
        savedCaps = GetGraphicsCaps().hasMipStreaming;
        GetGraphicsCaps().hasMipStreaming = true;
        quality = CreateObject<QualitySettings>();
        quality->Reset();
        previousQuality = GetGlobalManager(kQualitySettingsIndex);
        SetGlobalManager(kQualitySettingsIndex, quality);
        // The expected numbers in the tests rest on these two limits: three restores in the first
        // frame after switching off, and textures that register at or drop to level 2.
        quality->GetCurrentSetting()->streamingMipmapsMaxFileIORequests = 2;
        quality->GetCurrentSetting()->streamingMipmapsMaxLevelReduction = 2;
        quality->GetCurrentSetting()->streamingMipmapsAddAllCameras = true;
        gUploads.clear();
        gUploadsDone = false;
        gManager = &manager;

        TextureStreamingUploadServices upload;
        upload.requestUploadWithSkip = [](Texture2D& texture, int32_t skip) {
            gUploads.emplace_back(&texture, skip);
            return true;
        };
        upload.isUploadDone = [](Texture2D&) { return gUploadsDone; };
        manager.SetUploadServices(upload);

        TextureStreamingSceneServices scene;
        scene.isRendererActive = [](Renderer& r) { return Fake(r).active; };
        scene.getRendererBounds = [](Renderer& r, Vector3f& center, Vector3f& extents) {
            center = Fake(r).center;
            extents = Vector3f{1.0f, 1.0f, 1.0f};
        };
        scene.collectTextureRefs = [](Renderer& r, dynamic_array<StreamingTextureRef>& refs) {
            for (int32_t id : Fake(r).textures)
                gManager->AddTextureRef(id, 1.0f, refs);
        };
        scene.getRendererSlot = [](Renderer& r) { return Fake(r).slot; };
        // The id is ignored: a test decides the answer by setting gFound.
        scene.findRenderer = [](int32_t) { return gFound; };
        scene.setRendererSlot = [](Renderer& r, int32_t slot) { Fake(r).slot = slot; };
        scene.collectCameras = [](dynamic_array<StreamingCamera>& cameras) {
            StreamingCamera camera;
            camera.pixelHeight = 1080;
            cameras.push_back(camera);
        };
        manager.SetSceneServices(scene);
    }
    // Textures leave the manager before they are deleted, and the previous quality object goes
    // back before the test's own is deleted, so neither the manager nor the global slot points at
    // a dead object. The manager is a member, so it is destroyed only after this method returns.
    void TearDown() override
    {
        for (Texture2D* texture : textures)
        {
            manager.RemoveTexture(*texture);
            DeleteObject(texture);
        }
        SetGlobalManager(kQualitySettingsIndex, previousQuality);
        DeleteObject(quality);
        GetGraphicsCaps().hasMipStreaming = savedCaps;
        gManager = nullptr;
    }
    // Builds a 64x64 RGBA32 texture without registering it. A test does that with AddTexture, or
    // by switching streaming on while the texture is alive.
    Texture2D* MakeTexture(bool streams, int32_t mips)
    {
        Texture2D* texture = CreateObject<Texture2D>();
        EXPECT_TRUE(texture->InitTexture(64, 64, kTexFormatRGBA32, mips > 1 ? Texture2D::kMipChain : 0, mips));
        texture->SetStreamingMipmaps(streams);
        texture->GetStreamDataForWriting().size = 4096;
        texture->GetStreamDataForWriting().path = "archive:/level.resS";
        textures.push_back(texture);
        return texture;
    }
    // A deque keeps its elements in place when it grows at the end, so pointers from this and
    // earlier calls stay valid for the manager and the test.
    std::vector<FakeRenderer*> NewRenderers(size_t count)
    {
        std::vector<FakeRenderer*> made;
        for (size_t i = 0; i < count; ++i)
            made.push_back(&fakes.emplace_back());
        return made;
    }
    // Budget first, so textures that load once it is on start at the maximum reduction.
    void SwitchOn(uint64_t budget)
    {
        manager.SetMemoryBudget(budget);
        manager.SetActive(true);
    }

    // Before the manager: it outlives them and clears their slots when it goes.
    std::deque<FakeRenderer> fakes;
    TextureStreamingManager manager;
    QualitySettings* quality = nullptr;
    GameManager* previousQuality = nullptr;
    bool savedCaps = false;
    std::vector<Texture2D*> textures;
};

TEST_F(TextureStreamingManagerTest, SwitchingOnRegistersLiveTexturesAndOnlyStreamedOnesGetRecords)
{
    Texture2D* streamed = MakeTexture(true, 7);
    // Flagged for streaming, but with a single level there is nothing to drop, so it counts
    // towards the non-streamed memory below.
    Texture2D* oneMip = MakeTexture(true, 1);
    Texture2D* plain = MakeTexture(false, 7);
    manager.AddTexture(*streamed);
    EXPECT_EQ(streamed->GetStreamingIndex(), -1) << "nothing registers before the first switch-on";

    SwitchOn(64 * 1024 * 1024);
    EXPECT_TRUE(manager.IsRegistered());
    EXPECT_EQ(manager.GetStreamedCount(), 1);
    EXPECT_EQ(streamed->GetStreamingIndex(), 0);
    EXPECT_EQ(manager.GetNonStreamedMemory(), oneMip->GetImageSize() + plain->GetImageSize());
    // Read this reference only before the next AddTexture or RemoveTexture, which may change or
    // replace the array behind it.
    const StreamingTextureRecord& record = manager.GetData().m_Textures[0];
    EXPECT_EQ(record.pixelCount, 4096.0f);
    // Entry n totals the bytes from level n to the end of the table. A 64x64 chain has seven
    // levels, and the two entries past 1x1 count one texel each: 4 * 5463 = 21852 bytes here, and
    // 4 bytes for entry 8.
    EXPECT_EQ(record.sizes[0], 4u * (4096 + 1024 + 256 + 64 + 16 + 4 + 1 + 1 + 1));
    EXPECT_EQ(record.sizes[8], 4u);
    EXPECT_EQ(record.loadedLevel, 0) << "loaded before streaming came on: on the device at full size";
    EXPECT_EQ(record.requestedLevel, 0);

    // A freed record is reused; removing a non-streamed texture moves the last one into its place.
    manager.RemoveTexture(*streamed);
    EXPECT_EQ(manager.GetStreamedCount(), 0);
    EXPECT_EQ(streamed->GetStreamingIndex(), -1);
    Texture2D* next = MakeTexture(true, 7);
    manager.AddTexture(*next);
    EXPECT_EQ(next->GetStreamingIndex(), 0);
    // The order in which live textures registered is not assumed. With two non-streamed entries,
    // plain moves from 1 to 0 if it was last and stays at 0 if it was first.
    const int32_t plainIndex = plain->GetStreamingIndex();
    manager.RemoveTexture(*oneMip);
    EXPECT_EQ(plain->GetStreamingIndex(), plainIndex == 1 ? 0 : plainIndex);
    EXPECT_EQ(manager.GetNonStreamedMemory(), plain->GetImageSize());

    Texture2D* later = MakeTexture(true, 7);
    manager.AddTexture(*later);
    // Fatal on failure, because -1 cast to size_t would index far outside the array.
    ASSERT_GE(later->GetStreamingIndex(), 0);
    EXPECT_EQ(manager.GetData().m_Textures[size_t(later->GetStreamingIndex())].loadedLevel, 2)
        << "loaded while streaming is on: uploaded without its top levels";
}

TEST_F(TextureStreamingManagerTest, StreamingNeedsTheCapabilityTheFlagAndABudget)
{
    EXPECT_FALSE(manager.IsStreamingEnabled());
    // A single byte is enough: the budget has to be above zero, not large enough for a texture.
    SwitchOn(1);
    EXPECT_TRUE(manager.IsStreamingEnabled());
    GetGraphicsCaps().hasMipStreaming = false;
    EXPECT_FALSE(manager.IsStreamingEnabled());
    GetGraphicsCaps().hasMipStreaming = true;
    manager.SetMemoryBudget(0);
    EXPECT_FALSE(manager.IsStreamingEnabled());
    // No Update has run since streaming stopped, so the reset is still outstanding, even with no
    // texture made by this test.
    EXPECT_TRUE(manager.NeedsReset());
}

TEST_F(TextureStreamingManagerTest, RemovingARendererMovesTheLastIntoItsSlot)
{
    SwitchOn(64 * 1024 * 1024);
    std::vector<FakeRenderer*> renderers = NewRenderers(5);
    for (FakeRenderer* r : renderers)
        manager.AddRenderer(AsRenderer(*r));
    EXPECT_EQ(renderers[4]->slot, 4);
    // Slot 4 is the last one, so nothing has to move and the others keep their numbers.
    manager.RemoveRenderer(renderers[4]->slot);
    EXPECT_EQ(renderers[4]->slot, -1);
    EXPECT_EQ(renderers[3]->slot, 3);
    // Slots 0 to 3 are in use. Slot 1 empties, the renderer in slot 3 takes it and learns its new
    // number through setRendererSlot, and three records remain.
    manager.RemoveRenderer(renderers[1]->slot);
    EXPECT_EQ(renderers[1]->slot, -1);
    EXPECT_EQ(renderers[3]->slot, 1);
    EXPECT_EQ(manager.GetData().m_Renderers.size(), 3u);
    EXPECT_EQ(manager.AddRenderer(AsRenderer(*renderers[3])), 1) << "a registered renderer keeps its slot";
}

TEST_F(TextureStreamingManagerTest, TwelveHundredRenderersRunInThreeSlicesInTurn)
{
    MakeTexture(true, 7);
    SwitchOn(64 * 1024 * 1024);
    for (FakeRenderer* r : NewRenderers(1200))
        manager.AddRenderer(AsRenderer(*r));
    std::vector<int32_t> slices;
    for (int frame = 0; frame < 4; ++frame)
    {
        // Read before Update, which moves on to the next slice. The remainder wraps a counter that
        // has run past the slice count, and max keeps the divisor above zero if no count is set
        // yet.
        slices.push_back(manager.GetNextSlice() % std::max(1, manager.GetResults().m_SliceCount));
        manager.Update();
    }
    EXPECT_EQ(manager.GetResults().m_SliceCount, 3);
    EXPECT_EQ(slices, (std::vector<int32_t>{0, 1, 2, 0}));
    // The new count, 1200 / 100 = 12, must show at once, without another Update.
    manager.SetRenderersPerFrame(100);
    EXPECT_EQ(manager.GetResults().m_SliceCount, 12);
}

TEST_F(TextureStreamingManagerTest, AFarTextureDropsLevelsAndSwitchingOffBringsItBack)
{
    Texture2D* far = MakeTexture(true, 7);
    SwitchOn(64 * 1024 * 1024);
    FakeRenderer& renderer = *NewRenderers(1)[0];
    renderer.center = Vector3f{0.0f, 0.0f, 5000.0f};
    // Set before AddRenderer, so the manager learns of the texture without a
    // MaterialTexturesChanged call.
    renderer.textures = {far->GetInstanceID()};
    manager.AddRenderer(AsRenderer(renderer));
    ASSERT_EQ(manager.GetData().m_Textures[0].loadedLevel, 0) << "present when streaming came on: at full size";

    // A budget below the full chain: the spare-budget rule cannot keep the loaded levels.
    manager.SetMemoryBudget(4000);
    // By the table checked in the first test, the chain takes 21852 bytes from level 0, 5468 from
    // level 1 and 1372 from level 2. The 4000 bytes hold it only from level 2 on, which is also
    // the largest reduction allowed.
    manager.Update();  // schedules the job
    manager.Update();  // applies its requests
    ASSERT_EQ(gUploads.size(), 1u);
    EXPECT_EQ(gUploads[0].first, far);
    EXPECT_EQ(gUploads[0].second, 2);
    EXPECT_EQ(manager.GetPendingUploads(), 1);
    manager.Update();
    EXPECT_EQ(gUploads.size(), 1u) << "pending: not requested again";
    gUploadsDone = true;
    // This Update sees the upload finished and moves the loaded level from 0 to 2.
    manager.Update();
    EXPECT_EQ(manager.GetData().m_Textures[0].loadedLevel, 2);
    EXPECT_EQ(manager.GetLoadedMipLevel(*far), 2);

    // Switching off brings it back to full size.
    gUploads.clear();
    gUploadsDone = false;
    manager.SetActive(false);
    // One Update is enough to ask for the restore, unlike the drop above, which had to wait for a
    // job's result.
    manager.Update();
    ASSERT_EQ(gUploads.size(), 1u);
    EXPECT_EQ(gUploads[0].second, 0);
    gUploadsDone = true;
    manager.Update();
    EXPECT_EQ(manager.GetData().m_Textures[0].loadedLevel, 0);
    EXPECT_FALSE(manager.NeedsReset());
}

TEST_F(TextureStreamingManagerTest, SwitchingOffRestoresAtMostTheRequestLimitPlusOneAFrame)
{
    SwitchOn(64 * 1024 * 1024);
    // Every texture loads while streaming is on: each registers at level 2.
    for (int i = 0; i < 6; ++i)
        manager.AddTexture(*MakeTexture(true, 7));
    manager.SetActive(false);
    // With 0, 1 or 2 uploads pending another request still goes out; at 3 the frame stops.
    manager.Update();
    EXPECT_EQ(gUploads.size(), 3u) << "two requests allowed, plus one";
    manager.Update();
    EXPECT_EQ(gUploads.size(), 4u) << "three pending over a limit of two: still the one beyond the limit";
    gUploadsDone = true;
    // The four pending uploads finish first, so both remaining textures fit into this frame. One
    // more Update is needed to see those two finished.
    manager.Update();
    EXPECT_EQ(gUploads.size(), 6u);
    manager.Update();
    EXPECT_FALSE(manager.NeedsReset());
}

TEST_F(TextureStreamingManagerTest, AMaterialChangeRebuildsItsRenderersReferences)
{
    Texture2D* texture = MakeTexture(true, 7);
    SwitchOn(64 * 1024 * 1024);
    FakeRenderer& renderer = *NewRenderers(1)[0];
    manager.AddRenderer(AsRenderer(renderer));
    gFound = &AsRenderer(renderer);
    renderer.textures = {texture->GetInstanceID()};
    // The id is arbitrary, since findRenderer ignores it. The renderer was registered with no
    // textures, so the reference found below comes from this rebuild.
    manager.MaterialTexturesChanged(1234);
    const StreamingRendererRecord& record = manager.GetData().m_Renderers[0];
    EXPECT_EQ(record.ReferenceCount(), 1);
    EXPECT_EQ(manager.GetData().m_References[static_cast<size_t>(record.firstReference)].textureIndex, 0);

    manager.SetActive(false);
    renderer.textures.clear();
    manager.MaterialTexturesChanged(1234);
    EXPECT_EQ(manager.GetData().m_Renderers[0].ReferenceCount(), 1) << "nothing is rebuilt while streaming is off";
    // SetUp does not reset this pointer and the renderer dies with the fixture, so it is cleared
    // before another test can follow it.
    gFound = nullptr;
}

TEST_F(TextureStreamingManagerTest, OnWorkerThreadsTheJobKeepsItsSnapshotWhileTexturesRegister)
{
    orvan::test::JobWorkersScope workers(2);
    Texture2D* far = MakeTexture(true, 7);
    manager.SetMemoryBudget(4000);
    manager.SetActive(true);
    FakeRenderer& renderer = *NewRenderers(1)[0];
    renderer.center = Vector3f{0.0f, 0.0f, 5000.0f};
    renderer.textures = {far->GetInstanceID()};
    manager.AddRenderer(AsRenderer(renderer));
    // Loaded at full size, so the small budget makes the job ask for a drop.
    manager.SetActive(false);
    gUploadsDone = true;
    // Two calls, so that a restore asked for in the first is seen as finished in the second.
    // Clearing gUploads afterwards leaves just what the job asks for.
    manager.Update();
    manager.Update();
    ASSERT_EQ(manager.GetData().m_Textures[0].loadedLevel, 0);
    gUploads.clear();

    manager.SetActive(true);
    manager.Update();  // schedules the job on a worker
    Texture2D* late = MakeTexture(true, 7);
    manager.AddTexture(*late);  // changes a copy while the job may still read the snapshot
    // The new record is visible at once, although the scheduled job works on a snapshot taken with
    // one texture.
    EXPECT_EQ(late->GetStreamingIndex(), 1);
    manager.Update();
    // The late texture registered at its reduced level and no renderer uses it, so the one upload
    // belongs to far.
    ASSERT_EQ(gUploads.size(), 1u);
    EXPECT_EQ(gUploads[0].first, far);
    EXPECT_EQ(gUploads[0].second, 2);
    // Applying the job's results must not bring the one-texture snapshot back: both records
    // remain.
    EXPECT_EQ(manager.GetData().m_Textures.size(), 2u);
    // The queue goes with the scope: nothing may still be scheduled on it.
    manager.SetActive(false);
}
}
