/*
 * Drives the ads kit through its C functions with a frame number the test controls. Readiness
 * depends on three things together: the configured rule, whether the kit was initialised, and the
 * current frame. The kit's state is global, so it is reset around each test and between table
 * cases.
 */
#include "Kits/AdsKit/AdsKit.h"

#include <gtest/gtest.h>

#include "Host/Foundation/Log.h"

namespace
{
// The kit asks for the frame through a plain function pointer, so the number has to live in a
// global.
uint64_t gAdsKitTestFrame = 0;
uint64_t AdsKitTestFrame() { return gAdsKitTestFrame; }

class AdsKitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        adskit_reset();
        gAdsKitTestFrame = 0;
        adskit_set_frame_source(AdsKitTestFrame);
    }
    void TearDown() override { adskit_reset(); }
};

TEST_F(AdsKitTest, ReadinessFollowsTheScriptOnlyAfterInitialisation)
{
    struct Case
    {
        AdsKitReadiness readiness;
        uint64_t readyFrame;
        bool initialise;
        uint64_t frame;
        int ready;
    };
    // The frame named by the rule is itself ready: with 60, frame 59 gives 0 and frame 60 gives 1.
    const Case cases[] = {
        {ADSKIT_READY_AFTER, 60, false, 100, 0},    // not initialised
        {ADSKIT_READY_AFTER, 60, true, 59, 0},
        {ADSKIT_READY_AFTER, 60, true, 60, 1},
        {ADSKIT_READY_AFTER, 0, true, 0, 1},
        {ADSKIT_NEVER, 0, true, 1000, 0},
    };
    for (const Case& c : cases)
    {
        // Without this reset an earlier case's initialisation would carry over. The frame source
        // is set again after it.
        adskit_reset();
        adskit_set_frame_source(AdsKitTestFrame);
        adskit_configure(c.readiness, c.readyFrame);
        if (c.initialise)
            adskit_initialize("game", 0);
        gAdsKitTestFrame = c.frame;
        EXPECT_EQ(adskit_is_ready("interstitial"), c.ready) << c.readyFrame << " at " << c.frame;
    }
}

TEST_F(AdsKitTest, ShowCountsOnlyReadyPlacementsAndLogsEachCall)
{
    host::foundation::LogCaptureScope capture;
    adskit_configure(ADSKIT_READY_AFTER, 10);
    adskit_initialize("game-7", 0);
    // Still frame 0, before ready frame 10: the call is logged but not counted, and the empty name
    // appears as "default".
    adskit_show("");
    gAdsKitTestFrame = 10;
    adskit_show("interstitial");
    adskit_show("interstitial");
    EXPECT_EQ(adskit_shown_count(), 2u);
    EXPECT_EQ(capture.Messages(), (std::vector<std::string>{"Ads kit: initialise game game-7, test mode off",
                                      "Ads kit: placement default not ready, nothing shown",
                                      "Ads kit: showing placement interstitial (1 shown)",
                                      "Ads kit: showing placement interstitial (2 shown)"}));
}

TEST_F(AdsKitTest, WithoutAFrameSourceTheFrameIsZero)
{
    // The frame reads as 0 without a source, so a ready frame of 1 is not reached while 0 is. The
    // second configure takes effect without initialising again.
    adskit_set_frame_source(nullptr);
    adskit_configure(ADSKIT_READY_AFTER, 1);
    adskit_initialize("game", 0);
    EXPECT_EQ(adskit_is_ready(nullptr), 0);
    adskit_configure(ADSKIT_READY_AFTER, 0);
    EXPECT_EQ(adskit_is_ready(nullptr), 1);
}
}
