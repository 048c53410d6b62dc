/*
 * Checks how the launch splash is chosen from the bundle, what size it reports to the engine, and
 * how the activity indicator comes and goes. The name list is tested on its own with a table; the
 * rest runs on a window in a host application whose bundle is a temporary folder. A test writes
 * files into that folder and then shows the splash, as the choice depends on what the folder holds
 * at that moment. The splash, the indicator and the main bundle folder are shared by the process,
 * so the fixture resets them before or after each test.
 */
#include "Classes/SplashScreen.h"
#include "Host/Foundation/Sandbox.h"
#include "Tests/Classes/ShellTestFixture.h"
#include "Tests/Support/TempFolder.h"

namespace orvan::test
{
namespace
{
using namespace host::uikit;
using Names = std::vector<std::string>;

TEST(LaunchImageCandidates, NamesFollowTheIdiomScreenSizeScaleAndOrientation)
{
    // The last two flags are the landscape ones; the first two, portrait, are off.
    const ::OrientationMask landscapeOnly{false, false, true, true};
    const ::OrientationMask all{true, true, true, true};
    struct Row
    {
        const char* name;
        UserInterfaceIdiom idiom;
        double width, height, scale;
        int orientation;
        ::OrientationMask mask;
        Names expected;
    };
    // Names run from the most specific to plain LaunchImage. The height in a phone's name is its
    // longer side, so 667 x 375 still gives 667h. Orientations 3 and 4 are landscape and 1 is
    // portrait, but the mask has the last word: the last row asks for portrait in a landscape-only
    // app and gets the landscape name.
    const Row rows[] = {
        {"667-point phone at 2x in landscape", UserInterfaceIdiom::Phone, 667, 375, 2, 3, landscapeOnly,
         {"LaunchImage-800-667h@2x", "LaunchImage~667h", "LaunchImage@2x", "LaunchImage"}},
        {"667-point phone at 1x", UserInterfaceIdiom::Phone, 375, 667, 1, 1, all,
         {"LaunchImage-800-667h", "LaunchImage-800-667h@2x", "LaunchImage~667h", "LaunchImage"}},
        {"812-point phone at 3x in portrait", UserInterfaceIdiom::Phone, 375, 812, 3, 1, all,
         {"LaunchImage-1100-Portrait-2436h@3x", "LaunchImage@2x", "LaunchImage"}},
        {"736-point phone at 3x turned to landscape", UserInterfaceIdiom::Phone, 736, 414, 3, 4, all,
         {"LaunchImage-800-Landscape-736h@3x", "LaunchImage~736h", "LaunchImage@2x", "LaunchImage"}},
        {"568-point phone", UserInterfaceIdiom::Phone, 320, 568, 2, 1, all,
         {"LaunchImage-700-568h@2x", "LaunchImage~568h", "LaunchImage@2x", "LaunchImage"}},
        {"other phone sizes", UserInterfaceIdiom::Phone, 320, 480, 1, 1, all, {"LaunchImage"}},
        {"pad at 2x in landscape", UserInterfaceIdiom::Pad, 1024, 768, 2, 3, all,
         {"LaunchImage-700-Landscape@2x~ipad", "LaunchImage"}},
        {"portrait on a landscape-only app", UserInterfaceIdiom::Pad, 768, 1024, 1, 1, landscapeOnly,
         {"LaunchImage-700-Landscape~ipad", "LaunchImage"}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(LaunchImageCandidates(row.idiom, row.width, row.height, row.scale, row.orientation, row.mask),
                  row.expected)
            << row.name;
}

class SplashTest : public ShellTest
{
protected:
    SplashTest()
    {
        ResetSplashState();
        // Replaces the hook of the base fixture, so bridge calls go into a plain list and need no
        // capture of standard output.
        FakeBridge().record = [this](const std::string& call) { calls.push_back(call); };
    }
    ~SplashTest() override
    {
        ShellHideActivityIndicator();
        ShellHideSplash();
        // The splash and indicator are taken down first, while the application and its screen are
        // still there.
        app.reset();
        ResetSplashState();
        host::foundation::SetMainBundleFolder(std::nullopt);
    }

    void ShowIn(const std::filesystem::path& bundle)
    {
        // Has to come first, because the splash looks for its storyboard and images in the main
        // bundle.
        host::foundation::SetMainBundleFolder(bundle);
        app = std::make_unique<Application>(std::make_shared<ApplicationDelegate>(), loop, notifications, profile);
        window = std::make_shared<Window>(app->MainScreen()->Bounds());
        window->SetScreen(app->MainScreen());
        ShellShowSplash(window);
    }

    // Starts as an empty folder, which stands for an app without any launch image.
    TempFolder bundle;
    std::unique_ptr<Application> app;
    std::shared_ptr<Window> window;
    std::vector<std::string> calls;
};

TEST_F(SplashTest, TheBestLaunchImageOfTheBundleIsShownAndNoneLeavesTheSplashBlank)
{
    ShowIn(bundle.Path());
    ASSERT_NE(SplashScreen::Instance(), nullptr);
    EXPECT_EQ(window->RootViewController(), SplashScreenController::Instance());
    EXPECT_EQ(SplashScreen::Instance()->imageView(), nullptr);
    // The engine learns the splash's pixel size (the iPhone 8 profile: 375 x 667 points at 2x).
    EXPECT_EQ(calls, std::vector<std::string>{"BridgeUpdateScreenSize(750,1334,1)"});
    ShellHideSplash();
    // The first splash must be gone completely before ShowIn is called again, or the second search
    // would meet state left from the first.
    ResetSplashState();

    bundle.WriteFile("LaunchImage.png", "png");
    bundle.WriteFile("LaunchImage~667h.png", "png");
    ShowIn(bundle.Path());
    ASSERT_NE(SplashScreen::Instance()->imageView(), nullptr);
    ASSERT_NE(SplashScreen::Instance()->imageView()->GetImage(), nullptr);
    // Both files are candidates for this screen, but ~667h comes before the plain name in the
    // list, so it wins.
    EXPECT_EQ(SplashScreen::Instance()->imageView()->GetImage()->file, bundle / "LaunchImage~667h.png");

    // Hiding frees the splash and its controller.
    ShellHideSplash();
    EXPECT_EQ(SplashScreen::Instance(), nullptr);
    EXPECT_EQ(SplashScreenController::Instance(), nullptr);
}

TEST_F(SplashTest, ALaunchStoryboardIsTheSplashAndOnlyTheScreenSizeIsReported)
{
    bundle.WriteFile("LaunchScreen.storyboardc", "");
    bundle.WriteFile("LaunchImage.png", "png");
    ShowIn(bundle.Path());
    // The storyboard brings its own root controller, so no splash controller is made although an
    // image is present too.
    EXPECT_EQ(SplashScreenController::Instance(), nullptr);
    ASSERT_NE(window->RootViewController(), nullptr);
    EXPECT_TRUE(window->IsKeyWindow());

    SplashScreen splash(Rect{{0, 0}, {100, 50}});
    // ShowIn may already have reported a size, and only the call made by updateOrientation is of
    // interest.
    calls.clear();
    splash.updateOrientation(3, ::OrientationMask{true, true, true, true});
    // 100 x 50 points at 2x give 200 x 100 pixels, followed by the orientation passed in. With the
    // storyboard in the bundle, no image view is made.
    EXPECT_EQ(calls, std::vector<std::string>{"BridgeUpdateScreenSize(200,100,3)"});
    EXPECT_EQ(splash.imageView(), nullptr);
}

TEST_F(SplashTest, TheActivityIndicatorShowsOnlyForAStyleAndOnlyOnce)
{
    auto parent = std::make_shared<View>(Rect{{0, 0}, {100, 60}});
    // A style of -1 means no indicator.
    ShellShowActivityIndicator(parent, -1);
    EXPECT_EQ(ShellActivityIndicator(), nullptr);

    ShellShowActivityIndicator(parent, 1);
    // This copy of the pointer keeps the indicator alive after it is hidden, so its stopped
    // animation can still be checked.
    const auto indicator = ShellActivityIndicator();
    ASSERT_NE(indicator, nullptr);
    EXPECT_TRUE(indicator->IsAnimating());
    // A second request is ignored even with another style: the same object stays and the parent
    // gets no second subview.
    ShellShowActivityIndicator(parent, 2);
    EXPECT_EQ(ShellActivityIndicator(), indicator);
    EXPECT_EQ(parent->Subviews().size(), 1u);
    // The position is set by layout, which puts the indicator in the middle of the 100 x 60
    // parent, at (50, 30).
    parent->LayoutIfNeeded();
    EXPECT_EQ(indicator->Center(), (Point{50, 30}));

    ShellHideActivityIndicator();
    EXPECT_EQ(ShellActivityIndicator(), nullptr);
    EXPECT_FALSE(indicator->IsAnimating());
    EXPECT_TRUE(parent->Subviews().empty());
}
}
}
