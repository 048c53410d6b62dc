/*
 * Runs DecideDepthTextures over a table of inputs and compares the textures it asks for and the
 * soft particles keyword. The function takes its whole input in one struct, so no camera or device
 * is needed.
 */
#include <gtest/gtest.h>

#include "Runtime/Cameras/CameraDepthTextureDecision.h"

TEST(DepthTextureDecision, TableOfPathsModesAndSettings)
{
    struct Case
    {
        const char* name;
        uint32_t mode;
        int32_t path;
        bool ortho, soft, keepsDepth, shadows, renderable;
        uint32_t textures;
        bool keyword;
    };
    // In the forward rows (path 1) the keyword needs soft particles, a depth texture and a
    // perspective camera. In the deferred rows (paths 2 and 3) a kept depth brings the textures to
    // 0 even when mode 1 asks for one, yet the keyword can still be on. Without a kept depth, path
    // 3 adds texture 1 by itself. An unrenderable format turns both results off.
    const Case cases[] = {
        {"forward nothing", 0, 1, false, false, false, false, true, 0, false},
        {"forward depth", 1, 1, false, false, false, false, true, 1, false},
        {"forward both", 3, 1, false, false, false, false, true, 3, false},
        {"forward soft depth", 1, 1, false, true, false, false, true, 1, true},
        {"forward soft no depth", 2, 1, false, true, false, false, true, 2, false},
        {"ortho never soft", 1, 1, true, true, false, false, true, 1, false},
        {"screen-space shadows add depth", 0, 1, false, false, false, true, true, 1, false},
        {"deferred adds depth", 0, 3, false, false, false, false, true, 1, false},
        {"deferred normals only", 2, 3, false, false, true, false, true, 0, false},
        {"deferred keeps depth", 1, 2, false, false, true, false, true, 0, false},
        {"deferred soft keyword without texture", 2, 2, false, true, true, false, true, 0, true},
        {"deferred ignores screen shadows", 0, 3, false, false, true, true, true, 0, false},
        {"motion vectors alone make nothing", 4, 1, false, false, false, false, true, 0, false},
        {"unrenderable format", 3, 1, false, true, false, false, false, 0, false},
    };
    for (const Case& c : cases)
    {
        DepthTextureInputs in;
        in.depthTextureMode = c.mode;
        in.renderingPath = c.path;
        in.orthographic = c.ortho;
        in.qualitySoftParticles = c.soft;
        in.deferredKeepsDepth = c.keepsDepth;
        in.screenSpaceShadows = c.shadows;
        in.depthFormatRenderable = c.renderable;
        const DepthTextureDecision out = DecideDepthTextures(in);
        // The row name is printed on failure, since the line number is the same for every case.
        EXPECT_EQ(out.textures, c.textures) << c.name;
        EXPECT_EQ(out.softParticlesKeyword, c.keyword) << c.name;
    }
}
