// The GL layer on Mesa with an OpenGL ES 2.0 context (a device without ES 3).
#include "Tests/Runtime/GfxDevice/opengles/Mesa/GlesMesaFixture.h"

namespace
{
struct MesaES20 : GlesMesaFixture
{
    MesaES20() : GlesMesaFixture("2.0", kGlesLevelES2) {}
};
}

TEST_F(MesaES20, StartUpReadsTheExtensionStringAndGrantsLevelOne)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    EXPECT_EQ(m_Level, kGlesLevelES2);
    EXPECT_EQ(caps.gles.glesVersion, 2);
    EXPECT_EQ(caps.gles.glMajorVersion, 2);
    EXPECT_TRUE(caps.levelIsES2);
    EXPECT_EQ(caps.gles.supportedProgramTypeCount, 1);
    EXPECT_EQ(caps.gles.supportedProgramTypes[0], 5);
    // The extension string was split into names: Mesa's ES 2 list has these.
    EXPECT_TRUE(HasExtension(kGL_OES_packed_depth_stencil));
    EXPECT_TRUE(caps.gles.hasPackedDepthStencil);
    EXPECT_TRUE(HasExtension(kGL_OES_vertex_array_object));
    // Mesa offers no multisampled render targets to an ES 2 context.
    EXPECT_FALSE(caps.hasMultisample);
    EXPECT_EQ(caps.gles.maxSamples, 1);
    EXPECT_FALSE(caps.gles.hasUniformBuffer);
    EXPECT_EQ(caps.shaderCaps & 0x800u, 0u);
}

TEST_F(MesaES20, OnlyTwoZeroNamesAndOfferedExtensionsResolve)
{
    GlesApi& gl = *m_Api;
    EXPECT_EQ(gl.glDrawArraysInstanced, nullptr);
    EXPECT_EQ(gl.glGetStringi, nullptr);
    EXPECT_NE(gl.glBindVertexArray, nullptr); // through GL_OES_vertex_array_object
    EXPECT_NE(gl.glInvalidateFramebuffer, nullptr); // through GL_EXT_discard_framebuffer
    EXPECT_TRUE(gl.QueryExtension("GL_OES_packed_depth_stencil", m_Level));
    EXPECT_FALSE(gl.QueryExtension("GL_OES_packed_depth", m_Level));
}

TEST_F(MesaES20, DefaultStateAndClearWork)
{
    GlesApi& gl = *m_Api;
    gl.InitDefaultState({0, gl.GetCurrentContext()}, {0, gl.GetCurrentContext()});
    EXPECT_TRUE(gl.CheckErrors("default state", __FILE__, __LINE__));
    MakeColorTarget(4, 4);
    const float green[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, green, false, 0, 1.0f);
    unsigned char pixel[4] = {};
    ReadPixel(3, 3, pixel);
    EXPECT_EQ(pixel[0], 0);
    EXPECT_EQ(pixel[1], 255);
    EXPECT_EQ(pixel[3], 255);
    EXPECT_TRUE(gl.CheckErrors("clear", __FILE__, __LINE__));
}
