/*
 * Each orientation's number is also its bit position in a mask, so changing an enum value changes
 * the masks with it.
 */
#pragma once
// Interface orientations by their platform numbers, and the masks built from them.
namespace host::uikit
{
enum class InterfaceOrientation
{
    Unknown = 0,
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeRight = 3,
    LandscapeLeft = 4,
};

// Portrait (1) gives 2 and LandscapeLeft (4) gives 16. Unknown gives 1, a bit that is in neither
// mask below.
inline constexpr unsigned OrientationMask(InterfaceOrientation orientation)
{
    return 1u << unsigned(orientation);
}

// 2 + 4 + 8 + 16 = 30; without upside-down (4) it is 26.
inline constexpr unsigned kOrientationMaskAll = OrientationMask(InterfaceOrientation::Portrait) |
                                                OrientationMask(InterfaceOrientation::PortraitUpsideDown) |
                                                OrientationMask(InterfaceOrientation::LandscapeRight) |
                                                OrientationMask(InterfaceOrientation::LandscapeLeft);
inline constexpr unsigned kOrientationMaskAllButUpsideDown =
    kOrientationMaskAll & ~OrientationMask(InterfaceOrientation::PortraitUpsideDown);

// Brace initialisers depend on this member order: top, left, bottom, right.
struct EdgeInsets
{
    double top = 0.0;
    double left = 0.0;
    double bottom = 0.0;
    double right = 0.0;
    bool operator==(const EdgeInsets&) const = default;
};
}
