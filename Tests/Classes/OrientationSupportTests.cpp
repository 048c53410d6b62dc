/*
 * Checks orientation handling at three levels: the numbers 1 to 4 run through a rotation, the
 * orientation read from a controller whose window sits on a screen, and a view turned to a
 * requested orientation. The first test also looks at two outputs outside the return value, the
 * recorded programming errors and standard output, so it clears or captures them around the calls
 * that write there. The other two link a fresh screen, window and controller before asking for an
 * orientation.
 */
#include <gtest/gtest.h>

#include <numbers>

#include "Classes/OrientationSupport.h"
#include "Host/Foundation/Assertions.h"
#include "Host/Foundation/Log.h"
#include "Host/UIKit/ViewController.h"
#include "Host/UIKit/Window.h"

namespace orvan::test
{
namespace
{
using host::quartzcore::AffineTransform;
using host::uikit::InterfaceOrientation;

TEST(OrientationSupport, QuarterTurnsMoveEachOrientationAndOtherAnglesAreProgrammingErrors)
{
    struct Row
    {
        double degrees;
        // Indexed by `from - 1`. In the 90 degree row 1 goes to 3, 3 to 2, 2 to 4 and 4 back to 1,
        // so four quarter turns close the circle.
        int after[4];    // from orientations 1-4
    };
    // The -90 row undoes the 90 row (1 to 3, then 3 to 1), and the two half-turn rows are equal
    // because both directions end in the same place.
    const Row rows[] = {
        {0, {1, 2, 3, 4}}, {90, {3, 4, 2, 1}}, {-90, {4, 3, 1, 2}}, {180, {2, 1, 4, 3}}, {-180, {2, 1, 4, 3}},
        // Within rounding of a quarter turn.
        {89.6, {3, 4, 2, 1}},
    };
    for (const Row& row : rows)
        for (int from = 1; from <= 4; ++from)
            EXPECT_EQ(OrientationAfterTransform(from, AffineTransform::Rotation(row.degrees * std::numbers::pi / 180)),
                      row.after[from - 1])
                << row.degrees << " degrees from " << from;

    // The error list outlives single calls, so it is emptied here to make the size check below
    // count the 45 degree call alone.
    host::foundation::ClearRecordedProgrammingErrors();
    {
        host::foundation::LogCaptureScope log;
        // An angle that is no quarter turn is recorded as an error, yet the call still returns,
        // giving back the orientation it was passed.
        EXPECT_EQ(OrientationAfterTransform(1, AffineTransform::Rotation(std::numbers::pi / 4)), 1);
    }
    const auto reports = host::foundation::RecordedProgrammingErrors();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].description,
              "rotDeg == 0 || rotDeg == 90 || rotDeg == -90 || rotDeg == 180 || rotDeg == -180");
    EXPECT_EQ(reports[0].function, "OrientationAfterTransform");
    host::foundation::ClearRecordedProgrammingErrors();

    // An unknown orientation is printed and kept.
    testing::internal::CaptureStdout();
    // Here the angle is a valid quarter turn and the orientation is what fails. The printed number
    // is the angle in degrees, not the orientation.
    EXPECT_EQ(OrientationAfterTransform(0, AffineTransform::Rotation(std::numbers::pi / 2)), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "rotation unhandled: 90\n");
    // Out of range falls back to 1, not to the nearest bound: 5 gives 1, while 4 is still inside.
    EXPECT_EQ(OrientationClamp(5), 1);
    EXPECT_EQ(OrientationClamp(4), 4);
}

TEST(OrientationSupport, TheControllersOrientationFollowsWhereItsScreenHasTheInterfaceOrigin)
{
    auto screen = std::make_shared<host::uikit::Screen>(host::uikit::Size{320, 480}, 2.0, 2.0, 60);
    auto window = std::make_shared<host::uikit::Window>(screen->Bounds());
    window->SetScreen(screen);
    auto controller = std::make_shared<host::uikit::ViewController>();
    window->SetRootViewController(controller);
    // One controller serves the four passes, so an answer remembered from an earlier pass would
    // fail. The comparison also relies on the enum values being the same numbers the shell uses.
    for (InterfaceOrientation orientation : {InterfaceOrientation::Portrait, InterfaceOrientation::PortraitUpsideDown,
                                             InterfaceOrientation::LandscapeRight, InterfaceOrientation::LandscapeLeft})
    {
        screen->SetInterfaceOrientation(orientation);
        EXPECT_EQ(OrientationOfViewController(controller.get()), static_cast<int>(orientation));
    }
}

TEST(OrientationSupport, ApplyingAnOrientationTurnsTheViewAndSwapsItsBounds)
{
    auto screen = std::make_shared<host::uikit::Screen>(host::uikit::Size{320, 480}, 2.0, 2.0, 60);
    auto window = std::make_shared<host::uikit::Window>(screen->Bounds());
    window->SetScreen(screen);
    auto controller = std::make_shared<host::uikit::ViewController>();
    window->SetRootViewController(controller);
    // This view is not the controller's own; the function turns whichever view it is handed.
    host::uikit::View view(host::uikit::Rect{{0, 0}, {320, 480}});

    OrientationApplyToView(controller.get(), view, 3);
    // For a rotation, b is the sine of the angle, so 1.0 means a turn of +90 degrees, matching the
    // step from 1 to 3 in the first test's table.
    EXPECT_NEAR(view.Transform().b, 1.0, 1e-9);
    EXPECT_NEAR(view.Bounds().Width(), 480, 1e-9);
    EXPECT_NEAR(view.Bounds().Height(), 320, 1e-9);
    // Back upright: the bounds turn back too.
    OrientationApplyToView(controller.get(), view, 1);
    // Compared exactly, unlike the sizes: upright must be the identity itself, with no rounding
    // left over from a rotation.
    EXPECT_EQ(view.Transform(), AffineTransform::Identity());
    EXPECT_NEAR(view.Bounds().Width(), 320, 1e-9);
    EXPECT_NEAR(view.Bounds().Height(), 480, 1e-9);
}
}
}
