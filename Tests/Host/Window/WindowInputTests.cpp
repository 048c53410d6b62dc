// The desktop window's geometry and how a person's input there becomes script events.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Host/Input/InputRecorder.h"
#include "Host/Window/WindowGeometry.h"
#include "Host/Window/WindowInputMapper.h"

using namespace host::window;

TEST(HostWindowGeometry, TheImageKeepsItsAspectCentredInTheWindow)
{
    struct Case
    {
        int32_t windowWidth, windowHeight, imageWidth, imageHeight;
        PixelRect expected;
    };
    // The image takes the largest size that fits, rounded down, and the bars share what is left:
    // (1000 - 375) / 2 = 312 and (1000 - 667) / 2 = 166. A window 1 wide would allow a height of
    // 1334 / 750, about 1.8, which becomes 1, with (1000 - 1) / 2 = 499 above it. A zero size of
    // window or image gives an empty rectangle.
    const Case cases[] = {
        {375, 667, 750, 1334, {0, 0, 375, 667}},        // the same aspect
        {1000, 667, 750, 1334, {312, 0, 375, 667}},     // too wide: bars left and right
        {375, 1000, 750, 1334, {0, 166, 375, 667}},     // too tall: bars above and below
        {1, 1000, 750, 1334, {0, 499, 1, 1}},           // never less than a pixel
        {0, 667, 750, 1334, {}},
        {375, 667, 0, 1334, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitImage(c.windowWidth, c.windowHeight, c.imageWidth, c.imageHeight), c.expected)
            << c.windowWidth << "x" << c.windowHeight;
}

TEST(HostWindowGeometry, TheFirstWindowSizeFitsTheDesktopWithoutGrowingTheImage)
{
    struct Case
    {
        int32_t desktopWidth, desktopHeight;
        // 0 means that no scale was given, and the size is then worked out from the desktop.
        double scale;
        WindowSize expected;
    };
    // For a desktop 1080 high, nine tenths is 972, and the width follows the image: 972 x 750 /
    // 1334 is about 546.5, cut to 546. For 2160 the limit of 1944 is above the image's 1334, so
    // the image keeps its own size. A given scale of 2 makes a window larger than the 640 x 480
    // desktop.
    const Case cases[] = {
        {1920, 1080, 0.0, {546, 972}},      // nine tenths of the desktop's height
        {3840, 2160, 0.0, {750, 1334}},     // room enough: the image's own size, not more
        {0, 0, 0.0, {750, 1334}},           // no desktop size known
        {1920, 1080, 0.5, {375, 667}},      // a given scale holds whatever the desktop
        {640, 480, 2.0, {1500, 2668}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InitialWindowSize(750, 1334, c.desktopWidth, c.desktopHeight, c.scale), c.expected)
            << c.desktopWidth << "x" << c.desktopHeight << " at " << c.scale;
}

TEST(HostWindowGeometry, WindowPixelsBecomeFractionsOfTheImageHeldInsideIt)
{
    // The image covers columns 100 to 299 and rows 0 to 399, so 199.5 is halfway between the first
    // and the last pixel both ways.
    const PixelRect image{100, 0, 200, 400};
    const ImagePoint centre = ToImage(image, 199.5, 199.5);
    EXPECT_DOUBLE_EQ(centre.x, 0.5);
    EXPECT_DOUBLE_EQ(centre.y, 0.5);
    // Column 10 lies left of the image and row 450 below it, so the point is held at the nearest
    // edges, 0 and 1.
    const ImagePoint inBar = ToImage(image, 10, 450);
    EXPECT_EQ(inBar.x, 0.0);
    EXPECT_EQ(inBar.y, 1.0);
}

namespace
{
// Drives a mapper and answers the script lines of what it emitted (due at once: frame 0).
struct Recorded
{
    std::vector<std::string> lines;
    // The function holds a pointer to this object, so a copy's mapper would still write into the
    // lines of the original. Use it in place and do not copy it.
    WindowInputMapper mapper{[this](host::input::InputEvent event) { lines.push_back(host::input::FormatInputEvent(event)); }};
};

// Lines are compared as text, so these builders have to give the same key order and spacing as
// FormatInputEvent.
std::string Touch(const std::string& touches)
{
    return "{\"frame\":0,\"type\":\"touch\",\"touches\":[" + touches + "]}";
}

// The coordinates are passed as text to pin the exact digits printed, such as 0.6166666666666667.
std::string Finger(int id, const char* phase, const char* x, const char* y)
{
    return std::string("{\"id\":") + std::to_string(id) + ",\"phase\":\"" + phase + "\",\"nx\":" + x + ",\"ny\":" + y + "}";
}

std::string App(const char* event)
{
    return std::string("{\"frame\":0,\"type\":\"app\",\"event\":\"") + event + "\"}";
}

std::string Accel(const char* x, const char* y, const char* z)
{
    return std::string("{\"frame\":0,\"type\":\"accel\",\"x\":") + x + ",\"y\":" + y + ",\"z\":" + z + "}";
}
}

TEST(HostWindowInput, EachGestureBecomesTheTouchesAScriptWouldHold)
{
    struct Case
    {
        const char* name;
        std::function<void(WindowInputMapper&)> act;
        std::vector<std::string> expected;
    };
    // The sources use separate ids so that they cannot be confused: 1 for the mouse, 2 and 3 for a
    // pinch, 10 and up for a touch screen.
    const Case cases[] = {
        {"the left button is one finger; a move to the same place is no move",
         [](WindowInputMapper& m) {
             m.LeftButton(true, {0.25, 0.5});
             m.MouseMoved({0.5, 0.5});
             m.MouseMoved({0.5, 0.5});
             m.LeftButton(false, {0.5, 0.5});
             // With the button up, moving the mouse is no touch and gives no line.
             m.MouseMoved({0.75, 0.5});
         },
         {Touch(Finger(1, "began", "0.25", "0.5")), Touch(Finger(1, "moved", "0.5", "0.5")),
          Touch(Finger(1, "ended", "0.5", "0.5"))}},
        {"a right drag moves two fingers mirrored about where it started",
         [](WindowInputMapper& m) {
             // The fingers begin 0.1 to either side of the press, at 0.6 and 0.4. Dragging 0.125
             // to the right moves one by that much and the other by as much the opposite way, to
             // 0.725 and 0.275.
             m.RightButton(true, {0.5, 0.5});
             m.MouseMoved({0.625, 0.5});
             m.LeftButton(true, {0.5, 0.5});    // no mouse finger during a pinch
             m.RightButton(false, {0.625, 0.5});
         },
         {Touch(Finger(2, "began", "0.6", "0.5") + "," + Finger(3, "began", "0.4", "0.5")),
          Touch(Finger(2, "moved", "0.725", "0.5") + "," + Finger(3, "moved", "0.275", "0.5")),
          Touch(Finger(2, "ended", "0.725", "0.5") + "," + Finger(3, "ended", "0.275", "0.5"))}},
        {"the wheel spreads two fingers about the cursor until it rests",
         [](WindowInputMapper& m) {
             // The first turn gives two lines: the fingers go down 0.1 from the centre and then
             // spread to about 0.1167. The turn back returns them to 0.1.
             m.PinchWheel(1.0, {0.5, 0.25});
             m.PinchWheel(-1.0, {0.9, 0.9});    // the centre stays where the pinch began
             m.EndWheelPinch();
             // The pinch has already ended, so this adds no second line.
             m.EndWheelPinch();
         },
         {Touch(Finger(2, "began", "0.6", "0.25") + "," + Finger(3, "began", "0.4", "0.25")),
          Touch(Finger(2, "moved", "0.6166666666666667", "0.25") + "," + Finger(3, "moved", "0.3833333333333333", "0.25")),
          Touch(Finger(2, "moved", "0.6", "0.25") + "," + Finger(3, "moved", "0.4", "0.25")),
          Touch(Finger(2, "ended", "0.6", "0.25") + "," + Finger(3, "ended", "0.4", "0.25"))}},
        {"touch-screen fingers take the lowest free id from 10",
         [](WindowInputMapper& m) {
             // Finger 77 gets id 10 and 78 gets 11. Lifting 77 frees 10, so 79 takes that and not
             // 12.
             m.ScreenFinger(77, FingerPhase::Down, {0.1, 0.1});
             m.ScreenFinger(78, FingerPhase::Down, {0.2, 0.2});
             m.ScreenFinger(77, FingerPhase::Up, {0.1, 0.1});
             m.ScreenFinger(79, FingerPhase::Down, {0.3, 0.3});
             m.ScreenFinger(80, FingerPhase::Moved, {0.3, 0.3});    // never down
         },
         {Touch(Finger(10, "began", "0.1", "0.1")), Touch(Finger(11, "began", "0.2", "0.2")),
          Touch(Finger(10, "ended", "0.1", "0.1")), Touch(Finger(10, "began", "0.3", "0.3"))}},
    };
    for (const Case& c : cases)
    {
        // A new mapper for each case, so a button or finger still held in one cannot affect the
        // next.
        Recorded recorded;
        c.act(recorded.mapper);
        EXPECT_EQ(recorded.lines, c.expected) << c.name;
    }
}

TEST(HostWindowInput, KeysAndTheStickTiltTheDeviceOnlyWhenTheReadingChanges)
{
    Recorded r;
    // A full tilt reads 0.8 along the axis and -0.6 on z, which keeps the length at 1, since 0.64
    // + 0.36 = 1.
    r.mapper.Tilt(TiltKey::Left, true);
    r.mapper.Tilt(TiltKey::Left, true);     // a held key's repeat
    r.mapper.Tilt(TiltKey::Right, true);    // both ways: level again
    // The right key is still held, so letting go of the left one tilts the device to the right
    // instead of leaving it level.
    r.mapper.Tilt(TiltKey::Left, false);
    r.mapper.Stick(0.1, -0.1);              // inside the stick's rest: nothing more
    r.mapper.Tilt(TiltKey::Right, false);
    r.mapper.Stick(0.0, -1.0);              // pushed away from the person: the top edge tips down
    EXPECT_EQ(r.lines, (std::vector<std::string>{Accel("-0.8", "0.0", "-0.5999999999999999"), Accel("0.0", "0.0", "-1.0"),
                                                 Accel("0.8", "0.0", "-0.5999999999999999"), Accel("0.0", "0.0", "-1.0"),
                                                 Accel("0.0", "0.8", "-0.5999999999999999")}));
    double x = 0, y = 0, z = 0;
    // Full tilt on both axes at once: 0.8 on each would already give 0.64 + 0.64 = 1.28, so the
    // two have to be reduced together.
    TiltReading(1.0, 1.0, x, y, z);
    EXPECT_NEAR(x * x + y * y + z * z, 1.0, 1e-12) << "a reading is one g however far it tips";
}

TEST(HostWindowInput, WindowChangesAreLifecycleEventsInTheAppsOrderEachOnce)
{
    Recorded r;
    r.mapper.LeftButton(true, {0.5, 0.5});
    r.mapper.Focus(false);                  // the held finger is cancelled first
    r.mapper.Focus(false);
    r.mapper.Typed("x");                    // an inactive app takes no input
    r.mapper.LeftButton(true, {0.5, 0.5});
    // The app is already inactive, so only enter-background is added and resign-active is not
    // repeated. The button press just before it gave no line either.
    r.mapper.Minimized();
    r.mapper.Focus(true);                   // a background app does not become active
    r.mapper.Restored();                    // back in front, the app becomes active on its own
    r.mapper.Focus(true);
    r.mapper.Typed("hi");
    r.mapper.Key("return");
    // Closing twice, like losing the focus twice, gives one event.
    r.mapper.Close();
    r.mapper.Close();
    EXPECT_EQ(r.lines, (std::vector<std::string>{
                           Touch(Finger(1, "began", "0.5", "0.5")), Touch(Finger(1, "cancelled", "0.5", "0.5")),
                           App("resign-active"), App("enter-background"), App("enter-foreground"),
                           "{\"frame\":0,\"type\":\"text\",\"insert\":\"hi\"}", "{\"frame\":0,\"type\":\"key\",\"input\":\"return\"}",
                           App("terminate")}));
}
