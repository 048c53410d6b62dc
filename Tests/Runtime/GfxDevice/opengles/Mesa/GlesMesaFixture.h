#pragma once
// The GL layer started on a real Mesa context of the version this executable was built for.
#include <gtest/gtest.h>

#include <memory>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GlesApi.h"

class GlesMesaFixture : public testing::Test
{
protected:
    // The ES version ("2.0", "3.0", "3.1") and the level asked for at start-up.
    GlesMesaFixture(const char* esVersion, GlesContextLevel requestedLevel);
    void SetUp() override;
    void TearDown() override;

    // Renders into a small colour renderbuffer (the context has no window), bound as both framebuffers.
    GLuint MakeColorTarget(int width, int height);
    void ReadPixel(int x, int y, unsigned char rgba[4]) const;

    const char* m_Version;
    GlesContextLevel m_RequestedLevel;
    GlesContextLevel m_Level = 0;
    std::unique_ptr<GlesApi> m_Api;
    GLuint m_Framebuffer = 0;
    GLuint m_Renderbuffer = 0;
};
