/*
 * Checks that the social kit initialises only when its service is configured as available, and
 * counts activations and events only after that. The kit's state is reached through free functions
 * and outlives a test, so the fixture resets it on both sides of each one.
 */
#include "Kits/SocialKit/SocialKit.h"

#include <gtest/gtest.h>

#include "Host/Foundation/Log.h"

namespace
{
class SocialKitTest : public ::testing::Test
{
protected:
    void SetUp() override { socialkit_reset(); }
    void TearDown() override { socialkit_reset(); }
};

void CountSocialCompletion(void* context) { ++*static_cast<int*>(context); }

TEST_F(SocialKitTest, InitialisationCompletesOnlyWithTheServiceAvailable)
{
    // The flag doubles as the expected result: 1 gives one completion, 0 gives none.
    for (const int available : {1, 0})
    {
        socialkit_reset();
        socialkit_configure(available);
        int completions = 0;
        socialkit_initialize(CountSocialCompletion, &completions);
        EXPECT_EQ(completions, available);
        EXPECT_EQ(socialkit_is_initialized(), available);
    }
}

TEST_F(SocialKitTest, ActivationsAndEventsCountOnlyOnceInitialised)
{
    host::foundation::LogCaptureScope capture;
    socialkit_activate_app();
    socialkit_log_app_event("opened");
    // A null callback is accepted, and after a reset the service is available without a configure
    // call.
    socialkit_initialize(nullptr, nullptr);
    socialkit_activate_app();
    socialkit_log_app_event("opened");
    // Refused for its empty name, so the event count stays at 1.
    socialkit_log_app_event("");
    EXPECT_EQ(socialkit_activation_count(), 1u);
    EXPECT_EQ(socialkit_event_count(), 1u);
    EXPECT_EQ(capture.Messages(), (std::vector<std::string>{"Social kit: app activation refused, not initialised",
                                      "Social kit: app event opened refused, not initialised", "Social kit: initialised",
                                      "Social kit: app activation 1", "Social kit: app event opened",
                                      "Social kit: app event without a name refused"}));
}
}
