#pragma once
// Interface orientations as the engine numbers screen orientations (1 portrait, 2 portrait upside
// down, 3 landscape left, 4 landscape right), the rotations between them, and the orientation a
// view controller is currently shown in.
#include <memory>

#include "Host/QuartzCore/Geometry.h"

namespace host::uikit
{
class View;
class ViewController;
}

using host::quartzcore::AffineTransform;

// Which of the four orientations are allowed.
struct OrientationMask
{
    bool portrait = false;
    bool portraitUpsideDown = false;
    bool landscapeLeft = false;
    bool landscapeRight = false;
};

// Values above 4 are taken as portrait.
int OrientationClamp(int orientation);
// The rotation that shows the interface in that orientation.
AffineTransform OrientationTransform(int orientation);
AffineTransform OrientationTransformBetween(int from, int to);
// The orientation after rotating by `transform`; only quarter turns are allowed.
int OrientationAfterTransform(int orientation, const AffineTransform& transform);
// 1-4 from where the controller's screen has its interface origin; 1 without a screen.
int OrientationOfViewController(const host::uikit::ViewController* controller);
// Turns `view` so the content shows in `orientation` under the controller's current one.
void OrientationApplyToView(const host::uikit::ViewController* controller, host::uikit::View& view, int orientation);
