/*
 * Runs ChooseCameraTargetFormat over a table of tier, device and camera settings and compares the
 * format number it returns. Each row fills a fresh CameraTargetFormatInputs, and a lambda answers
 * from the row's own set whether a format can be rendered to. No graphics device is set up for
 * this.
 */
#include <gtest/gtest.h>

#include <set>

#include "Runtime/Cameras/CameraTargetFormat.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

TEST(CameraTargetFormat, HDRModesRestrictionAndFallbacks)
{
    struct Case
    {
        const char* name;
        bool tierHDR;
        int mode;
        int device;
        bool allow, restrict, noWide;
        // Formats for which the callback answers true. Dropping 74 from the mode 2 row turns the
        // expected 22 into 2. With an empty set the result is still 7, so the last fallback is
        // returned without being renderable.
        std::set<int> renderable;
        int expected;
    };
    const Case cases[] = {
        {"mode 1 half", true, 1, ApiKindGLES3, true, false, false, {48, 74, 75}, 2},
        {"mode 2 packed", true, 2, ApiKindGLES3, true, false, false, {48, 74, 75}, 22},
        {"mode 2 without packed falls to half", true, 2, ApiKindGLES3, true, false, false, {48, 75}, 2},
        {"HDR not allowed by camera", true, 1, ApiKindGLES3, false, false, false, {48, 74, 75}, 8},
        {"HDR not in tier", false, 1, ApiKindGLES3, true, false, false, {48, 74, 75}, 8},
        {"GLES 2 restricted", true, 1, ApiKindGLES2, true, true, false, {48, 74, 75}, 8},
        {"GLES 2 unrestricted", true, 1, ApiKindGLES2, true, false, false, {48, 74, 75}, 2},
        {"no HDR format renderable", true, 1, ApiKindGLES3, true, false, false, {75}, 8},
        {"no wide LDR asked", true, 1, ApiKindGLES3, false, false, true, {48, 74, 75}, 7},
        {"nothing renderable", true, 1, ApiKindGLES3, true, false, false, {}, 7},
    };
    for (const Case& c : cases)
    {
        CameraTargetFormatInputs in;
        in.tierAllowsHDR = c.tierHDR;
        in.tierHDRMode = c.mode;
        in.deviceType = c.device;
        in.allowHDR = c.allow;
        in.restrictHDR = c.restrict;
        in.noWideLDR = c.noWide;
        EXPECT_EQ(ChooseCameraTargetFormat(in, [&](int format) { return c.renderable.count(format) != 0; }), c.expected) << c.name;
    }
}
