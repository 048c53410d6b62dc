// The Game Center sign-in view goes on the root view controller of a launched shell and leaves it
// when the sign-in is over.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Classes/GameCenter.h"
#include "Host/GameKit/GameKit.h"
#include "Tests/Classes/ShellTestFixture.h"

namespace orvan::test
{
namespace
{
class GameCenterSignInViewTest : public ShellTest
{
protected:
    void SetUp() override
    {
        host::darwin::HostClock().Reset(host::darwin::ClockMode::Virtual);
        host::gamekit::ResetFakeGameKit();
        ResetGameCenter();
        GameCenterManagedSide side;
        side.invoke = [](const char*, const std::vector<std::any>&) {};
        side.setPlayerFocus = [this](bool focused) { focus.push_back(focused); };
        SetGameCenterManagedSide(side);
    }
    void TearDown() override
    {
        Settle();
        ResetGameCenter();
        host::gamekit::ResetFakeGameKit();
    }
    // GameKit's handler runs on its worker; the shell's half after the hop to the main queue.
    void Settle()
    {
        for (int round = 0; round < 4; ++round)
        {
            host::gamekit::WaitForGameKit();
            host::foundation::RunLoop::Main().RunOnce(host::foundation::kDefaultRunLoopMode, host::darwin::HostClock().Uptime());
        }
    }

    std::vector<bool> focus;
};

TEST_F(GameCenterSignInViewTest, TheRootControllerPresentsTheSignInViewUntilTheSignInIsOver)
{
    auto controller = std::make_shared<NotingController>();
    host::uikit::Application app(controller, loop, notifications, profile);
    app.Launch({});
    const std::shared_ptr<host::uikit::ViewController> root = ShellRootViewController();
    ASSERT_TRUE(root);

    GameCenterAuthenticate();
    host::gamekit::DriveAuthentication(std::string("sign-in"), false, "");
    Settle();
    std::shared_ptr<GameCenterSignInViewController> shown = GameCenterShownSignInView();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->name, "sign-in");
    EXPECT_EQ(root->PresentedViewController(), shown);

    // A second view while the first shows takes its place.
    host::gamekit::DriveAuthentication(std::string("sign-in again"), false, "");
    Settle();
    ASSERT_TRUE(GameCenterShownSignInView());
    EXPECT_EQ(GameCenterShownSignInView()->name, "sign-in again");
    EXPECT_EQ(root->PresentedViewController(), GameCenterShownSignInView());

    host::gamekit::DriveAuthentication(std::nullopt, true, "");
    Settle();
    EXPECT_FALSE(GameCenterShownSignInView());
    EXPECT_EQ(root->PresentedViewController(), nullptr);
    EXPECT_EQ(focus, (std::vector<bool>{false, false, true}));
}
}
}
