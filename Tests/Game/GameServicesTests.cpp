// The game's advertising and social services over their kits: an advertisement is shown and recorded only when
// its placement is ready, the readiness wait polls every half second, and the social service is started once and
// told of every activation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Framework/AdsManager.h"
#include "Game/Framework/SocialShare.h"
#include "Host/Foundation/Log.h"
#include "Kits/AdsKit/AdsKit.h"
#include "Kits/SocialKit/SocialKit.h"
#include "Managed/Engine/CoreModule/Coroutines.h"
#include "Tests/Game/GameTestFixture.h"
#include "Tests/Support/Analytics/RecordingAnalyticsInstance.h"

namespace GameTests {
namespace {

using zorbel::Ref;

// The frame number the ads kit sees. It changes only when a test assigns it, so a placement's
// readiness can be moved forward without running the player loop.
uint64_t gServicesTestFrame = 0;
uint64_t ServicesTestFrame() { return gServicesTestFrame; }

class GameServicesTest : public GameTest
{
protected:
    void SetUp() override
    {
        // The base set-up goes first because MakeRoot looks its tag up in the tag manager created
        // there.
        GameTest::SetUp();
        adskit_reset();
        socialkit_reset();
        gServicesTestFrame = 0;
        adskit_set_frame_source(ServicesTestFrame);
        root = MakeRoot();
        ads = root->AddComponent<Game::AdsManager>();
    }
    void TearDown() override
    {
        // The kits keep their state outside the fixture, so it is cleared here rather than left
        // for whichever test runs next.
        adskit_reset();
        socialkit_reset();
        GameTest::TearDown();
    }

    // Keeps the event names in the order they were sent, so one comparison checks their number,
    // names and order.
    std::vector<std::string> Recorded(const orvan::test::RecordingAnalyticsInstance& analytics)
    {
        std::vector<std::string> names;
        for (const auto& sent : analytics.sent)
            names.push_back(sent.name);
        return names;
    }

    Ref<Managed::OrvanEngine::GameObject> root;
    Ref<Game::AdsManager> ads;
};

TEST_F(GameServicesTest, AnAdvertisementIsShownAndRecordedOnlyWhenItsPlacementIsReady)
{
    struct Case
    {
        const char* name;
        AdsKitReadiness readiness;
        bool initialise;
        int calls;
        uint64_t shown;
        std::vector<std::string> recorded;
    };
    const std::string shown = Game::AdsManager::AdShownEvent, notReady = Game::AdsManager::AdNotReadyEvent;
    // The rows share one component, so the row without Initialize has to run before any row that
    // calls it. In the second row, two calls on a ready placement give a shown count of 2 and two
    // shown events.
    const Case cases[] = {
        {"before initialisation", ADSKIT_READY_AFTER, false, 1, 0, {notReady}},
        {"ready, twice", ADSKIT_READY_AFTER, true, 2, 2, {shown, shown}},
        {"never ready", ADSKIT_NEVER, true, 2, 0, {notReady, notReady}},
    };
    for (const Case& c : cases)
    {
        // Resets the shown count between rows; without this the last row, which expects 0, would
        // start from the 2 of the row before.
        adskit_reset();
        adskit_configure(c.readiness, 0);
        // A new recorder for each row, so a row's list holds none of the events sent by earlier
        // rows.
        orvan::test::RecordingAnalyticsInstance analytics;
        if (c.initialise)
            ads->Initialize();
        for (int i = 0; i < c.calls; ++i)
            ads->ShowIfReady();
        EXPECT_EQ(adskit_shown_count(), c.shown) << c.name;
        EXPECT_EQ(Recorded(analytics), c.recorded) << c.name;
    }
}

TEST_F(GameServicesTest, TheServiceIsInitialisedWithTheGamesIdentifierAndTestModeOff)
{
    // Opened before Initialize so its message is caught. The whole list is compared, so an extra
    // message fails the test too.
    host::foundation::LogCaptureScope capture;
    ads->Initialize();
    EXPECT_EQ(capture.Messages(),
        std::vector<std::string>{std::string("Ads kit: initialise game ") + Game::AdsManager::AdsGameId + ", test mode off"});
}

TEST_F(GameServicesTest, TheReadinessWaitYieldsHalfSecondWaitsUntilThePlacementIsReady)
{
    // The frame is 0 when Initialize runs, so a delay of 10 leaves the placement unready at the
    // first MoveNext.
    adskit_configure(ADSKIT_READY_AFTER, 10);
    ads->Initialize();
    Ref<Managed::System::Collections::IEnumerator> wait = ads->WaitUntilReady();
    ASSERT_TRUE(wait->MoveNext());
    auto* seconds = dynamic_cast<Managed::OrvanEngine::WaitForSeconds*>(wait->get_Current().Get());
    ASSERT_NE(seconds, nullptr);
    EXPECT_EQ(seconds->m_Seconds, 0.5f);
    // Only the kit's frame moves. The test resumes the enumerator by hand, so no half second has
    // to pass.
    gServicesTestFrame = 10;
    EXPECT_FALSE(wait->MoveNext());
    // A finished wait has to stay finished when it is advanced again.
    EXPECT_FALSE(wait->MoveNext());
}

TEST_F(GameServicesTest, TheSocialServiceStartsOnceAndHearsOfEveryActivationButNotOfPauses)
{
    Ref<Game::SocialShare> social = root->AddComponent<Game::SocialShare>();
    host::foundation::LogCaptureScope capture;
    social->StartSdk();
    social->OnPause(true);
    social->OnPause(false);
    // The resume adds the second activation without a second initialisation or app event, and the
    // pause before it adds no line.
    EXPECT_EQ(capture.Messages(),
        (std::vector<std::string>{"Social kit: initialised", "Social kit: app activation 1",
            std::string("Social kit: app event ") + Game::SocialShare::SdkActivatedAppEvent, "Social kit: app activation 2"}));
}

TEST_F(GameServicesTest, AResumeBeforeTheServiceIsReadyInitialisesItAndOnlyActivates)
{
    Ref<Game::SocialShare> social = root->AddComponent<Game::SocialShare>();
    // With 0 configured, StartSdk leaves the service uninitialised; the 1 set below lets the
    // resume complete it.
    socialkit_configure(0);
    social->StartSdk();
    EXPECT_EQ(socialkit_is_initialized(), 0);
    socialkit_configure(1);
    social->OnPause(false);
    EXPECT_EQ(socialkit_activation_count(), 1u);
    // The app event belongs to the start path, so an activation that comes from a resume leaves
    // this count at 0.
    EXPECT_EQ(socialkit_event_count(), 0u);
}

}  // namespace
}  // namespace GameTests
