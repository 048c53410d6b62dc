#pragma once
// A GL layer started on the recording fake GL as an ES 3.0 driver, with the default state set
// and the start-up calls cleared from the log.
#include <gtest/gtest.h>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GlesApi.h"
#include "Runtime/GfxDevice/opengles/GlesBufferPool.h"
#include "Tests/Support/GLES/RecordingGL.h"
#include "Tests/Support/LogCapture.h"

struct GlesApiFixture : testing::Test
{
    static inline const GlesPlatformContext kThis = reinterpret_cast<GlesPlatformContext>(0x1);

    GlesApiFixture()
    {
        gl.ScriptES3Driver();
        orvan::test::LogCapture startUp;
        GlesContextLevel level = kGlesLevelES3;
        EXPECT_TRUE(api.Init(caps, level, kThis));
        api.InitDefaultState({0, kThis}, {0, kThis});
        gl.ClearCalls();
    }
    ~GlesApiFixture() override { GlesBufferPool::Destroy(); }

    orvan::test::RecordingGL gl;
    GraphicsCaps caps;
    GlesApi api;
};
