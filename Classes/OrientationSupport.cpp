/*
 * Converts between orientation numbers and rotations, and turns views by them.
 * OrientationTransform is the base: the rotation between two orientations is composed from it, and
 * OrientationApplyToView uses that to set a view's transform and bounds. The controller's current
 * orientation is read from the screen's geometry.
 */
#include "Classes/OrientationSupport.h"

#include <cmath>
#include <numbers>

#include "Classes/ShellPrint.h"
#include "Host/Foundation/Assertions.h"
#include "Host/UIKit/Application.h"
#include "Host/UIKit/ViewController.h"
#include "Host/UIKit/Window.h"

// Zero and negative values pass through: 7 becomes 1, but 0 stays 0.
int OrientationClamp(int orientation)
{
    return orientation > 4 ? 1 : orientation;
}

AffineTransform OrientationTransform(int orientation)
{
    switch (orientation)
    {
    case 2:
        return AffineTransform::Rotation(std::numbers::pi);
    case 3:
        return AffineTransform::Rotation(std::numbers::pi / 2);
    case 4:
        return AffineTransform::Rotation(-std::numbers::pi / 2);
    default:
        return AffineTransform::Identity();
    }
}

AffineTransform OrientationTransformBetween(int from, int to)
{
    // Undoes the first rotation, then applies the second: from 3 to 2 is -90 plus 180, a turn of
    // +90.
    return OrientationTransform(from).Inverted().Concat(OrientationTransform(to));
}

int OrientationAfterTransform(int orientation, const AffineTransform& transform)
{
    // The angle is recovered from the matrix and rounded to whole degrees, which absorbs small
    // float errors. A half turn can come out as 180 or -180 depending on the sign of a tiny b, so
    // both are accepted.
    const float radians = std::atan2(float(transform.b), float(transform.a));
    const double degrees = double(radians) * 57.29577951308232;
    const long rotDeg = std::lround(degrees);
    if (rotDeg == 0)
        return orientation;
    if (rotDeg != 90 && rotDeg != -90 && rotDeg != 180 && rotDeg != -180)
    {
        host::foundation::ReportProgrammingError(
            "rotDeg == 0 || rotDeg == 90 || rotDeg == -90 || rotDeg == 180 || rotDeg == -180",
            "OrientationAfterTransform", "Classes/UI/OrientationSupport", __LINE__);
        return orientation;
    }
    if (orientation < 1 || orientation > 4)
    {
        ShellPrintf("rotation unhandled: %d\n", int(rotDeg));
        return orientation;
    }
    // Rows: +90, -90, ±180; columns: orientations 1-4.
    static constexpr int kAfter[3][4] = {{3, 4, 2, 1}, {4, 3, 1, 2}, {2, 1, 4, 3}};
    // Orientation 1 turned by +90 reads row 0, column 0 and gives 3.
    const int row = rotDeg == 90 ? 0 : rotDeg == -90 ? 1 : 2;
    return kAfter[row][orientation - 1];
}

int OrientationOfViewController(const host::uikit::ViewController* controller)
{
    std::shared_ptr<host::uikit::Screen> screen;
    if (controller && controller->IsViewLoaded())
        if (host::uikit::Window* window = const_cast<host::uikit::ViewController*>(controller)->GetView()->GetWindow())
            screen = window->GetScreen();
    if (!screen && host::uikit::Application::Shared())
        screen = host::uikit::Application::Shared()->MainScreen();
    if (!screen)
        return 1;
    // The interface origin lands in a different corner of the fixed screen for each orientation.
    // On a 100x200 screen, (0, 0) means 1, (0, 200) means 4, (100, 0) means 3 and (100, 200) means
    // 2.
    const host::quartzcore::Point origin = screen->ConvertToFixedCoordinateSpace({0, 0});
    constexpr double kZero = 1.0 / 8388608.0;    // 2^-23
    const bool xZero = std::fabs(origin.x) < kZero;
    const bool yZero = std::fabs(origin.y) < kZero;
    if (xZero && yZero)
        return 1;
    if (xZero)
        return 4;
    if (yZero)
        return 3;
    return 2;
}

void OrientationApplyToView(const host::uikit::ViewController* controller, host::uikit::View& view, int orientation)
{
    const AffineTransform target = OrientationTransformBetween(OrientationOfViewController(controller), orientation);
    // The step from the view's present rotation to the new one, which is what its bounds have to
    // follow.
    const AffineTransform change = view.Transform().Inverted().Concat(target);
    const double w = view.Bounds().Width();
    const double h = view.Bounds().Height();
    view.SetTransform(target);
    // A quarter turn swaps the sides: 100x200 with b = 1 and c = -1 gives 200x100, with fabs
    // removing the signs.
    view.SetBounds({{0, 0}, {std::fabs(w * change.a + h * change.c), std::fabs(w * change.b + h * change.d)}});
}
