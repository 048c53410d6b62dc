// The GL layer on Mesa with an OpenGL ES 3.1 context: compute and vertex array objects.
#include "Tests/Runtime/GfxDevice/opengles/Mesa/GlesMesaFixture.h"

#include <array>

#include "Runtime/GfxDevice/opengles/GlesBarriers.h"

namespace
{
// The context version and the expected graphics level are handed to the shared fixture as a pair,
// so they have to be changed together.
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
    // The context may offer more bindings than this, but the caps must stay within the engine's
    // own limits: 24 for storage buffers and 8 for atomic counter buffers.
    EXPECT_LE(caps.gles.maxShaderStorageBufferBindings, 24);
    EXPECT_LE(caps.gles.maxAtomicCounterBufferBindings, 8);
    EXPECT_GE(caps.maxRandomWriteTargets, 1);
    EXPECT_NE(caps.shaderCaps & 0x8000u, 0u);
    EXPECT_TRUE(caps.gles.hasVertexArrayObject);
    EXPECT_TRUE(caps.gles.hasDrawIndirect);
    // Fatal on a mismatch, because the next line reads the second entry.
    ASSERT_EQ(caps.gles.supportedProgramTypeCount, 2);
    EXPECT_EQ(caps.gles.supportedProgramTypes[1], 3);
    EXPECT_NE(m_Api->glDispatchCompute, nullptr);
    EXPECT_NE(m_Api->glMemoryBarrier, nullptr);
    // This entry point joined core OpenGL ES in 3.2, so at the 3.1 level it is expected to stay
    // unresolved.
    EXPECT_EQ(m_Api->glFramebufferTexture, nullptr);
}

TEST_F(MesaES31, DefaultStateBindsTheContextsVertexArray)
{
    GlesApi& gl = *m_Api;
    const GlesContextObject vertexArray = gl.GenVertexArray();
    ASSERT_NE(vertexArray.name, 0u);
    gl.InitDefaultState({0, gl.GetCurrentContext()}, vertexArray);
    EXPECT_TRUE(gl.CheckErrors("default state", __FILE__, __LINE__));
    // Asks GL itself, so this shows that InitDefaultState really bound the array it was given.
    EXPECT_EQ(gl.GetInteger(GL_VERTEX_ARRAY_BINDING), static_cast<GLint>(vertexArray.name));
    EXPECT_EQ(gl.GetInteger(GL_DISPATCH_INDIRECT_BUFFER_BINDING), 0);
    EXPECT_TRUE(gl.IsVertexArray(vertexArray.name, vertexArray.context));
    // Unbound through the layer before the direct GL delete below, which goes past the layer's own
    // calls.
    gl.BindVertexArray(0, gl.GetCurrentContext());
    gl.glDeleteVertexArrays(1, &vertexArray.name);
    EXPECT_TRUE(gl.CheckErrors("vertex array", __FILE__, __LINE__));
}

TEST_F(MesaES31, WhatAComputeShaderWroteIsReadAfterTheBarrierTheBookkeepingIssues)
{
    GlesApi& gl = *m_Api;
    const char* source =
        "#version 310 es\n"
        "layout(local_size_x = 4, local_size_y = 4) in;\n"
        "layout(rgba8, binding = 0) writeonly uniform highp image2D target;\n"
        "void main() { imageStore(target, ivec2(gl_GlobalInvocationID.xy), vec4(0.0, 1.0, float(gl_GlobalInvocationID.x) / 3.0, 1.0)); }\n";
    GLuint shader = gl.CompileShader(5, source);
    ASSERT_TRUE(gl.CheckShader(shader));
    GLuint program = gl.CreateComputeProgram(shader);
    gl.LinkProgram(program);
    // The linked program keeps its executable code, so the shader object is no longer needed.
    gl.DeleteShader(shader);
    ASSERT_TRUE(gl.CheckProgram(program));
    // The 4 by 4 texture has one texel for each invocation of the single 4 by 4 group.
    GLuint texture = gl.CreateTexture(GL_TEXTURE_2D, kFormatRGBA8_UNorm, 1, 1, 4, 4, 1);
    ASSERT_NE(texture, 0u);

    GlesDeviceState state;
    state.relevantBarriers = kGlesBarriersForDraw;
    uint64_t written = 0;
    // The use is noted with the stamp of the previous write, still 0, before `written` takes the
    // new stamp that stands for this dispatch's write.
    NoteBarrierUse(state, kGlesBarrierShaderImage, written);
    written = NextWriteStamp(state);
    gl.glBindImageTexture(0, texture, 0, GL_FALSE, 0, GL_WRITE_ONLY, GL_RGBA8);
    gl.UseProgram(program, false);
    // The relevant set changes from draw to dispatch before pending barriers are issued, and they
    // are issued before the dispatch that depends on them.
    state.relevantBarriers = kGlesBarriersForDispatch;
    IssuePendingBarriers(state, gl);
    gl.DispatchCompute(1, 1, 1);

    // Reading through a framebuffer needs the framebuffer kind, once.
    IssueBarrierNow(state, gl, kGlesBarrierFramebuffer, written);
    // A stamp at or past the write's means the framebuffer barrier already covers it.
    EXPECT_GE(state.barrierStamps[kGlesBarrierFramebuffer], written);
    const uint64_t counter = state.barrierCounter;
    IssueBarrierNow(state, gl, kGlesBarrierFramebuffer, written);
    // An unchanged counter shows that the second request found the write covered and issued
    // nothing.
    EXPECT_EQ(state.barrierCounter, counter);

    const GlesContextObject framebuffer = gl.GenFramebuffer();
    // The framebuffer is bound in both slots because GL keeps separate draw and read bindings:
    // attaching through GL_FRAMEBUFFER works on the draw one, while glReadPixels takes its pixels
    // from the read one.
    gl.BindFramebuffer(0, framebuffer.name, framebuffer.context);
    gl.BindFramebuffer(1, framebuffer.name, framebuffer.context);
    gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    ASSERT_EQ(gl.glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
    std::array<uint8_t, 4 * 4 * 4> pixels{};
    gl.glReadPixels(0, 0, 4, 4, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // The shader stores x / 3 in blue, which in eight bits gives 0, 85, 170 and 255 for x from 0
    // to 3.
    const uint8_t blue[4] = {0, 85, 170, 255};
    for (int y = 0; y < 4; ++y)
    {
        for (int x = 0; x < 4; ++x)
        {
            const uint8_t* pixel = &pixels[static_cast<size_t>((y * 4 + x) * 4)];
            EXPECT_EQ((std::array<uint8_t, 4>{pixel[0], pixel[1], pixel[2], pixel[3]}), (std::array<uint8_t, 4>{0, 255, blue[x], 255}))
                << "at " << x << ", " << y;
        }
    }
    EXPECT_TRUE(gl.CheckErrors("compute write and barriers", __FILE__, __LINE__));

    // Both bindings go back to 0 before the framebuffer and its texture are deleted.
    gl.BindFramebuffer(0, 0, gl.GetCurrentContext());
    gl.BindFramebuffer(1, 0, gl.GetCurrentContext());
    // `framebuffer` is const, so the delete call is given a copy it may change.
    GlesContextObject doomed = framebuffer;
    gl.DeleteFramebuffer(doomed, 0, gl.GetCurrentContext());
    gl.DeleteTexture(texture);
    gl.DeleteProgram(program);
}
