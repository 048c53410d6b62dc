// The per-frame manager over a recording draw target: request semantics, realtime periods, the
// draw sequence of an update (info vector, one null-geometry draw per batch), swaps of the double
// buffer, dependency order and the cycle message.
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Core/StringFormat.h"
#include "Runtime/Graphics/CustomRenderTexture/CustomRenderTextureManager.h"
#include "Tests/Support/LogCapture.h"

namespace orvan::test
{
inline namespace crt_manager_tests
{
using crt::CustomRenderTextureState;
using crt::UpdateMode;

// Records every call as one line.
class CrtRecordingTarget : public crt::CustomRenderTextureDrawTarget
{
public:
    // Calls in the order received, so a test can compare a whole frame as one sequence. Overrides
    // with empty bodies leave no line here.
    std::vector<std::string> calls;
    // Kept apart from the calls so that the expected sequences stay free of vector values.
    std::vector<Vector4f> infos;

    void SetActive(CustomRenderTextureState& t, bool second, int32_t index) override
    {
        // The "_2" marks the second texture of a double-buffered pair, so "active 1_2 0" means
        // texture 1, second buffer, face or slice 0.
        calls.push_back(FormatString("active %d%s %d", t.instanceID, second ? "_2" : "", index).c_str());
    }
    void RestorePreviousTarget() override { calls.push_back("restore"); }
    void PrepareTextures(CustomRenderTextureState&) override {}
    void CopySecondIntoTexture(CustomRenderTextureState& t) override { calls.push_back(FormatString("swap %d", t.instanceID).c_str()); }
    void ClearColor(const ColorRGBAf&) override { calls.push_back("clear"); }
    void BlitInitialization(CustomRenderTextureState&, const Vector4f&, const Vector4f&) override { calls.push_back("blit"); }
    void SetViewport(int32_t, int32_t) override {}
    void SetMaterialVector(CustomRenderTextureState&, const char* name, const Vector4f& value) override
    {
        // The name arrives as a C string, so it is wrapped in std::string to compare characters,
        // not addresses. Vectors with other names are dropped.
        if (std::string(name) == crt::kInfoName)
            infos.push_back(value);
    }
    void SetMaterialVectorArray(CustomRenderTextureState&, const char*, const Vector4f*, uint32_t) override {}
    void SetMaterialFloatArray(CustomRenderTextureState&, const char*, const float*, uint32_t) override {}
    void SetSelfTexture(CustomRenderTextureState&, const char*, bool) override {}
    void SetDepthState() override {}
    void ApplyPass(CustomRenderTextureState&, int32_t pass) override { calls.push_back(FormatString("pass %d", pass).c_str()); }
    void DrawNullGeometryTriangles(uint32_t vertices) override { calls.push_back(FormatString("draw %u", vertices).c_str()); }

    // Counts exact matches, so "draw 6" does not count a "draw 96". A texture without zones is
    // drawn as one zone of six vertices, which makes this count its number of updates.
    size_t CountOf(const std::string& call) const { return size_t(std::count(calls.begin(), calls.end(), call)); }
};

// The texture has no zones and no second buffer, so one update shows as a single six-vertex draw.
// Its initialisation shows as "clear", not as "blit".
CustomRenderTextureState CrtTexture(int32_t id, UpdateMode update)
{
    CustomRenderTextureState texture;
    texture.instanceID = id;
    texture.name = "Crt";
    texture.size = {256, 256, 1};
    texture.updateMode = update;
    texture.hasUpdateMaterial = true;
    return texture;
}

TEST(CustomRenderTextureManager, OnDemandRequestsDrawThatManyTimesAndRealtimeOnesAreIgnored)
{
    struct Case
    {
        UpdateMode mode;
        size_t draws; // the load-time update plus the requests
    };
    for (const Case c : {Case{UpdateMode::kOnDemand, 4}, Case{UpdateMode::kRealtime, 1}})
    {
        CustomRenderTextureState texture = CrtTexture(1, c.mode);
        crt::CustomRenderTextureManager manager;
        CrtRecordingTarget target;
        // The manager gets a pointer and the test reads the counters back from this same object,
        // so the texture is declared before the manager and outlives it.
        manager.Add(&texture);
        // Made before the first Update, so the requests fall in the same frame as the load-time
        // update: 1 + 3 = 4 draws on demand, while the realtime texture still draws once.
        manager.RequestUpdate(&texture, 3);
        manager.Update(target, 1, 0.0f, false);
        EXPECT_EQ(target.CountOf("draw 6"), c.draws) << int(c.mode);
        EXPECT_EQ(texture.updateCount, c.draws);
        // Requests last one frame; the same frame number does nothing.
        manager.Update(target, 1, 0.0f, false);
        EXPECT_EQ(target.CountOf("draw 6"), c.draws);
    }
}

TEST(CustomRenderTextureManager, AnUpdateSetsTheInfoAndDrawsSixVerticesPerZoneOfEachBatch)
{
    CustomRenderTextureState texture = CrtTexture(1, UpdateMode::kOnDemand);
    texture.updatePass = 2;
    // Seventeen zones give two batches. Zones 0 to 15 keep the default pass and use the texture's
    // pass 2, which is 16 x 6 = 96 vertices; zone 16 names pass 1 and adds 6.
    texture.zones.resize(17);
    texture.zones[16].pass = 1;
    crt::CustomRenderTextureManager manager;
    CrtRecordingTarget target;
    manager.Add(&texture);
    manager.Update(target, 1, 0.0f, false);
    // The first three calls are the initialisation, the rest the update. The update activates its
    // target once for both batches.
    const std::vector<std::string> expected = {"active 1 0", "clear", "restore", "active 1 0", "pass 2", "draw 96", "pass 1", "draw 6", "restore"};
    EXPECT_EQ(target.calls, expected);
    // Two batches but one vector: the info is set per update and target, not per draw.
    ASSERT_EQ(target.infos.size(), 1u);
    EXPECT_EQ(target.infos[0], Vector4f(256.0f, 256.0f, 1.0f, 0.0f));
}

TEST(CustomRenderTextureManager, DoubleBufferedTexturesSwapBeforeTheUpdateAndAtSwappingBatches)
{
    CustomRenderTextureState texture = CrtTexture(1, UpdateMode::kOnDemand);
    texture.doubleBuffered = true;
    texture.zones.resize(2);
    // The second zone asks for a swap, so it gets a batch of its own even though both zones use
    // pass 0.
    texture.zones[1].needSwap = true;
    crt::CustomRenderTextureManager manager;
    CrtRecordingTarget target;
    manager.Add(&texture);
    manager.Update(target, 1, 0.0f, false);
    // Initialisation clears both buffers, the second one first. The update then swaps, draws the
    // first zone, swaps again and sets the pass anew before the second zone; no new "active" is
    // recorded after that swap.
    const std::vector<std::string> expected = {"active 1_2 0", "clear", "active 1 0", "clear", "restore",
                                               "swap 1", "active 1_2 0", "pass 0", "draw 6", "swap 1", "pass 0", "draw 6", "restore"};
    EXPECT_EQ(target.calls, expected);
    EXPECT_EQ(crt::SecondTextureName("Water"), "Water_2");
}

TEST(CustomRenderTextureManager, ANewDeviceInitialisesAndUpdatesEveryTextureAgain)
{
    CustomRenderTextureState onDemand = CrtTexture(1, UpdateMode::kOnDemand);
    CustomRenderTextureState realtime = CrtTexture(2, UpdateMode::kRealtime);
    crt::CustomRenderTextureManager manager;
    CrtRecordingTarget target;
    manager.Add(&onDemand);
    manager.Add(&realtime);
    manager.Update(target, 1, 0.0f, false);
    target.calls.clear();
    // A new frame number without requests: the on-demand texture has used up its load-time update
    // and stays idle.
    manager.Update(target, 2, 0.0f, false);
    EXPECT_EQ(target.CountOf("clear"), 0u);
    EXPECT_EQ(target.CountOf("draw 6"), 1u); // the realtime texture alone

    manager.OnGraphicsInitialized(target);
    // Cleared after the device event, so the two clears counted below must come from the next
    // Update.
    target.calls.clear();
    manager.Update(target, 3, 0.0f, false);
    EXPECT_EQ(target.CountOf("clear"), 2u);
    EXPECT_EQ(target.CountOf("draw 6"), 2u); // a realtime texture is not updated twice
}

TEST(CustomRenderTextureManager, RealtimeTexturesWaitForTheirPeriod)
{
    CustomRenderTextureState texture = CrtTexture(1, UpdateMode::kRealtime);
    texture.updatePeriod = 0.5f;
    crt::CustomRenderTextureManager manager;
    CrtRecordingTarget target;
    manager.Add(&texture);
    // The sums are 0.2, 0.4 and 0.6, so the third frame is the first to reach 0.5. An update on
    // the first frame would make the count 2.
    const float deltas[] = {0.2f, 0.2f, 0.2f, 0.2f};
    int32_t frame = 0;
    for (float delta : deltas)
        manager.Update(target, ++frame, delta, false);
    EXPECT_EQ(texture.updateCount, 1u); // at 0.6 s; the time then starts again from 0
    // Starting from 0 leaves the fourth delta, 0.2; carrying over the excess 0.1 would leave 0.3.
    EXPECT_FLOAT_EQ(texture.accumulatedTime, 0.2f);
}

TEST(CustomRenderTextureManager, UpdatesReadersAfterTheirSourcesAndReportsACycleOnce)
{
    CustomRenderTextureState reader = CrtTexture(1, UpdateMode::kRealtime);
    CustomRenderTextureState source = CrtTexture(2, UpdateMode::kRealtime);
    crt::CustomRenderTextureManager manager;
    CrtRecordingTarget target;
    manager.Add(&reader);
    manager.Add(&source);
    // Texture 1 reads texture 2, although 1 was added first.
    manager.SetDependencies({{1, {2}}});
    manager.Update(target, 1, 0.0f, false);
    std::vector<std::string> actives;
    for (const std::string& call : target.calls)
        if (call.rfind("active", 0) == 0)
            actives.push_back(call);
    // The first two entries are the initialisations, in the order of adding; the last two are the
    // updates, source before reader.
    EXPECT_EQ(actives, (std::vector<std::string>{"active 1 0", "active 2 0", "active 2 0", "active 1 0"}));

    LogCapture log;
    manager.SetDependencies({{1, {2}}, {2, {1}}});
    manager.Update(target, 2, 0.0f, false);
    // The same cycle is set again to show that a repeated SetDependencies does not bring back the
    // message: one error for both frames.
    manager.SetDependencies({{1, {2}}, {2, {1}}});
    manager.Update(target, 3, 0.0f, false);
    EXPECT_EQ(log.CountOfType(LogType_Error), 1u);
    // One update in each of the three frames: a cycle affects the order but does not stop the
    // textures in it from updating.
    EXPECT_EQ(reader.updateCount, 3u);
}
} // namespace crt_manager_tests
} // namespace orvan::test
