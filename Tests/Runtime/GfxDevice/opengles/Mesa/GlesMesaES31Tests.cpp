// The GL layer on Mesa with an OpenGL ES 3.1 context: compute and vertex array objects.
#include "Tests/Runtime/GfxDevice/opengles/Mesa/GlesMesaFixture.h"

namespace
{
struct MesaES31 : GlesMesaFixture
{
    MesaES31() : GlesMesaFixture("3.1", kGlesLevelES31) {}
};
}

TEST_F(MesaES31, StartUpGrantsComputeWithinTheEngineLimits)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    EXPECT_EQ(m_Level, kGlesLevelES31);
    EXPECT_EQ(caps.gles.glMinorVersion, 1);
    EXPECT_NE(caps.shaderCaps & 0x4000u, 0u);
    EXPECT_NE(caps.shaderCaps & 0x100000u, 0u);
    EXPECT_GE(caps.gles.maxShaderStorageBufferBindings, 1);
    EXPECT_LE(caps.gles.maxShaderStorageBufferBindings, 24);
    EXPECT_LE(caps.gles.maxAtomicCounterBufferBindings, 8);
    EXPECT_GE(caps.maxRandomWriteTargets, 1);
    EXPECT_NE(caps.shaderCaps & 0x8000u, 0u);
    EXPECT_TRUE(caps.gles.hasVertexArrayObject);
    EXPECT_TRUE(caps.gles.hasDrawIndirect);
    ASSERT_EQ(caps.gles.supportedProgramTypeCount, 2);
    EXPECT_EQ(caps.gles.supportedProgramTypes[1], 3);
    EXPECT_NE(m_Api->glDispatchCompute, nullptr);
    EXPECT_NE(m_Api->glMemoryBarrier, nullptr);
    EXPECT_EQ(m_Api->glFramebufferTexture, nullptr);
}

TEST_F(MesaES31, DefaultStateBindsTheContextsVertexArray)
{
    GlesApi& gl = *m_Api;
    const GlesContextObject vertexArray = gl.GenVertexArray();
    ASSERT_NE(vertexArray.name, 0u);
    gl.InitDefaultState({0, gl.GetCurrentContext()}, vertexArray);
    EXPECT_TRUE(gl.CheckErrors("default state", __FILE__, __LINE__));
    EXPECT_EQ(gl.GetInteger(GL_VERTEX_ARRAY_BINDING), static_cast<GLint>(vertexArray.name));
    EXPECT_EQ(gl.GetInteger(GL_DISPATCH_INDIRECT_BUFFER_BINDING), 0);
    EXPECT_TRUE(gl.IsVertexArray(vertexArray.name, vertexArray.context));
    gl.BindVertexArray(0, gl.GetCurrentContext());
    gl.glDeleteVertexArrays(1, &vertexArray.name);
    EXPECT_TRUE(gl.CheckErrors("vertex array", __FILE__, __LINE__));
}
