/*
 * Drives the GL wrapper, the blit program and the device's state objects against a recording GL,
 * then compares the recorded call strings with literal lists. A test sets capabilities and
 * scripted GL answers first, acts, and where setup itself makes calls, clears the recorder in
 * between. GL enums appear as hexadecimal text, so a list checks order and arguments together. The
 * tests on the device fixture have to call Create before they use device.
 */
#include <gtest/gtest.h>

#include "Runtime/GfxDevice/GfxTextureDescs.h"
#include "Runtime/GfxDevice/opengles/GlesBlitProgram.h"
#include "Tests/Runtime/GfxDevice/opengles/GfxDeviceGLESFixture.h"
#include "Tests/Runtime/GfxDevice/opengles/GlesApiFixture.h"

namespace
{
using Calls = std::vector<std::string>;
}

TEST_F(GlesApiFixture, AScaledMultisampleBlitResolvesThroughTheIntermediate)
{
    // GL cannot resize while it resolves samples unless scaled multisample blits are supported.
    // The work is therefore split: a 512 to 512 resolve with nearest filtering (0x2600) into the
    // intermediate, then a 512 to 256 resize with linear filtering (0x2601).
    caps.gles.hasMultisampleBlitScaled = false;
    // The scripted sample count is what makes the source count as multisampled. GL_BACK is 0x0405,
    // the read buffer that the last expected call has to put back.
    gl.SetInteger(GL_SAMPLES, 4);
    gl.SetInteger(GL_READ_BUFFER, GL_BACK);
    const GlesContextObject source{5, kThis}, destination{6, kThis}, intermediate{7, kThis};
    const int origin[2] = {0, 0}, sourceSize[2] = {512, 512}, destinationSize[2] = {256, 256};
    api.Blit(source, 3, destination, intermediate, origin, sourceSize, origin, destinationSize, 0);
    const Calls blits = Matching(gl.Calls(), {"glBlitFramebuffer", "glReadBuffer"});
    // The source is a named framebuffer, so its colour is read from attachment 0 (0x8CE0). 0x4000
    // is the colour bit: depth and stencil are not copied.
    const Calls expected = {
        "glReadBuffer(0x8CE0)",
        "glBlitFramebuffer(0, 0, 512, 512, 0, 0, 512, 512, 0x4000, 0x2600)",
        "glBlitFramebuffer(0, 0, 512, 512, 0, 0, 256, 256, 0x4000, 0x2601)",
        "glReadBuffer(0x0405)",
    };
    EXPECT_EQ(blits, expected);
    // The bindings come back.
    EXPECT_EQ(api.GetFramebufferBinding(0), (GlesContextObject{0, kThis}));
    EXPECT_EQ(api.GetFramebufferBinding(1), (GlesContextObject{0, kThis}));

    // Same size: one step, nearest; and the window framebuffer reads its back buffer.
    gl.ClearCalls();
    // GL_SAMPLES still answers 4 here, so it is the equal sizes alone that make the intermediate
    // unnecessary.
    const GlesContextObject window{0, kThis};
    api.Blit(window, 3, destination, intermediate, origin, sourceSize, origin, sourceSize, 0);
    EXPECT_EQ(Matching(gl.Calls(), {"glBlitFramebuffer", "glReadBuffer"}),
              (Calls{"glReadBuffer(0x0405)", "glBlitFramebuffer(0, 0, 512, 512, 0, 0, 512, 512, 0x4000, 0x2600)", "glReadBuffer(0x0405)"}));
}

TEST_F(GlesApiFixture, DrawBuffersUseTheListCallAtESLevels)
{
    const GLenum buffers[1] = {GL_COLOR_ATTACHMENT0};
    api.SetDrawBuffers(1, buffers);
    // Level 5 is not one of the levels that use the list call, so the same one-entry request goes
    // out through glDrawBuffer.
    caps.gles.level = 5;
    api.SetDrawBuffers(1, buffers);
    EXPECT_EQ(gl.Calls(), (Calls{"glDrawBuffers(1, 0x8CE0)", "glDrawBuffer(0x8CE0)"}));
}

TEST_F(GlesApiFixture, FailedCompilesAndLinksAreReportedAndDeleted)
{
    // One capture spans the whole test, so the message indices 0, 1 and 2 below follow the order
    // of the three failures.
    orvan::test::LogCapture log;
    GLuint shader = api.CompileShader(0, "void main() {}");
    // The compile status is read by CheckShader, not by CompileShader, so scripting the failure
    // after the compile is early enough. The check also overwrites the caller's handle with ~0u,
    // which keeps a deleted name from being used again.
    gl.SetInteger(GL_COMPILE_STATUS, GL_FALSE);
    EXPECT_FALSE(api.CheckShader(shader));
    EXPECT_EQ(shader, ~0u);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"GLSL compilation failed, no infolog provided"});

    // The driver claims a longer log than it writes: only the written text is reported.
    GLuint program = api.CreateProgram(0, 0, 0, 0, 0);
    // The program is made current so that the failed check has to unbind it before deleting it. GL
    // only marks a program in use for deletion, and the wrapper's record of the current program
    // would still name it.
    api.UseProgram(program, false);
    gl.SetInteger(GL_LINK_STATUS, GL_FALSE);
    // The claimed length is 64 while the text has 12 characters. Reporting by the claimed length
    // would append whatever follows the text in the buffer.
    gl.SetInteger(GL_INFO_LOG_LENGTH, 64);
    gl.SetInfoLog("bad varyings");
    gl.ClearCalls();
    EXPECT_FALSE(api.CheckProgram(program));
    EXPECT_EQ(program, ~0u);
    EXPECT_EQ(log.Messages()[1], "-------- GLSL link error: bad varyings\n\n");
    EXPECT_EQ(Matching(gl.Calls(), {"glUseProgram", "glDeleteProgram"}), (Calls{"glUseProgram(0)", "glDeleteProgram(2)"}));
    EXPECT_EQ(api.GetCurrentProgram(), 0u);

    // A length of 0 takes the other branch, with its own message and no log text.
    gl.SetInteger(GL_INFO_LOG_LENGTH, 0);
    GLuint another = api.CreateProgram();
    EXPECT_FALSE(api.CheckProgram(another));
    EXPECT_EQ(log.Messages()[2], "-------- GLSL link failed, no info log provided.");
}

TEST(GlesBlitProgramSource, VersionLinesMacrosAndColourExpressionsFollowTheLevel)
{
    struct Case
    {
        GlesContextLevel level;
        const char* start;
    };
    // Level 1 starts with an empty line in place of a version directive and declares inputs with
    // attribute; the other two levels use in.
    const Case cases[] = {
        {1, "\n#define ATTRIBUTE_IN attribute\n"},
        {3, "#version 300 es\n#define ATTRIBUTE_IN in\n"},
        {6, "#version 150\n#define ATTRIBUTE_IN in\n"},
    };
    for (const Case& c : cases)
    {
        // Comparing the position with 0 demands that the text opens the source, not merely occurs
        // in it. GLSL accepts only white space and comments before a #version line.
        EXPECT_EQ(BuildBlitVertexSource(c.level).find(c.start), 0u) << c.level;
        EXPECT_EQ(BuildBlitFragmentSource(c.level, false, false).find(c.start), 0u) << c.level;
    }
    struct ColourCase
    {
        bool keepAlpha;
        bool sRGB;
        const char* expression;
    };
    // The four rows cover both flags in combination. The sRGB conversion touches rgb alone: a kept
    // alpha passes through as c.a, and a dropped one becomes 1.0.
    const ColourCase colours[] = {
        {false, false, "    FRAG_COLOR = vec4(c.rgb, 1.0);\n"},
        {true, false, "    FRAG_COLOR = c;\n"},
        {false, true, "    FRAG_COLOR = vec4(LinearToSRGB(c.rgb), 1.0);\n"},
        {true, true, "    FRAG_COLOR = vec4(LinearToSRGB(c.rgb), c.a);\n"},
    };
    for (const ColourCase& c : colours)
    {
        const core::string source = BuildBlitFragmentSource(2, c.keepAlpha, c.sRGB);
        EXPECT_NE(source.find(c.expression), core::string::npos) << c.expression;
        // The conversion helper is emitted exactly when the sRGB flag asks for it.
        EXPECT_EQ(source.find("vec3 LinearToSRGB(vec3 c)") != core::string::npos, c.sRGB);
    }
}

TEST_F(GfxDeviceGLESFixture, TheBlitProgramDrawsOneTriangleOnlyWithATexture)
{
    Create();
    GlesBlitProgram blit;
    EXPECT_TRUE(blit.Create(*device, false, false));
    EXPECT_EQ(gl.CountCalls("glBindAttribLocation("), 1u);
    EXPECT_EQ(gl.CountCalls("glLinkProgram("), 1u);
    EXPECT_EQ(gl.CountCalls("glBufferData("), 2u);

    // No record for the texture: nothing is drawn.
    gl.ClearCalls();
    blit.Draw(*device, 40);
    EXPECT_EQ(gl.CountCalls("glDrawElements"), 0u);

    const uint8_t pixel[4] = {1, 2, 3, 4};
    TextureUploadDesc desc;
    desc.data = pixel;
    // One pixel of four 8-bit channels takes 1 x 1 x 4 = 4 bytes, which is both the slice and the
    // whole upload.
    desc.dataSize = desc.sliceSize = 4;
    desc.width = desc.height = 1;
    desc.format = kFormatRGBA8_UNorm;
    device->LoadTexture2D(40, desc);
    gl.ClearCalls();
    blit.Draw(*device, 40);
    // The sampler uniform gets unit 0, and the second uniform gets offset (0, 0) with scale (1,
    // 1), which covers the whole texture. The draw takes three 16-bit indices (0x1403) as one
    // triangle.
    EXPECT_EQ(Matching(gl.Calls(), {"glUniform", "glDrawElements"}),
              (Calls{"glUniform1i(0, 0)", "glUniform4fv(1, 1, 0, 0, 1, 1)", "glDrawElements(0x0004, 3, 0x1403, 0)"}));

    // The scissor stays off when it was off, and the viewport comes back.
    const RectInt viewport = device->QueryViewportRect();
    blit.DrawRect(*device, 8, 8, 40, 2, 2, 4, 4, RectInt{1, 1, 3, 3});
    EXPECT_FALSE(device->IsScissorTestOn());
    EXPECT_EQ(device->QueryViewportRect().width, viewport.width);
    // The source rectangle is divided by the 8x8 texture size: the offset is 2 / 8 = 0.25 and the
    // size 4 / 8 = 0.5.
    EXPECT_NE(gl.CountCalls("glUniform4fv(1, 1, 0.25, 0.25, 0.5, 0.5)"), 0u);

    blit.Destroy(*device);
    EXPECT_EQ(blit.program, 0u);
    // The test loaded this texture, so destroying the blit program does not release it.
    device->ReleaseTexture(40);
}

TEST_F(GfxDeviceGLESFixture, RasterAndDepthStatesIssueOnlyTheirDifferences)
{
    Create();
    GfxRasterState off;
    off.cullMode = kCullOff;
    const DeviceRasterState* cullOff = device->MakeRasterStateObject(off);
    device->ApplyRasterState(cullOff);
    device->ApplyRasterState(cullOff);
    // The recorder is not cleared after Create, so this also requires that Create leaves it empty.
    // The second apply of the same object adds nothing.
    EXPECT_EQ(gl.Calls(), Calls{"glDisable(0x0B44)"});

    GfxDepthState write;
    write.depthWrite = 1;
    write.depthFunc = kFuncLEqual;
    // The next list has no trace of the glDisable above, so it relies on the recorder being empty
    // once the frame has started.
    StartFrameOnDisplay();
    // The object is requested twice from the same description, and the second apply must still
    // cost no calls.
    device->ApplyDepthState(device->MakeDepthStateObject(write));
    device->ApplyDepthState(device->MakeDepthStateObject(write));
    EXPECT_EQ(gl.Calls(), (Calls{"glDepthFunc(0x0203)", "glDepthMask(1)"}));

    // A global bias of 1.5 on a state bias of 1 offsets by 2.
    GfxRasterState biased = off;
    biased.depthBias = 1;
    // The global offset is set before the clear and the apply, so the recorded glPolygonOffset
    // belongs to the apply. The sum is 1 + 1.5 = 2.5, and GL receives the whole number 2.
    device->SetDepthBiasOffset(1.5f, 0.0f);
    gl.ClearCalls();
    device->ApplyRasterState(device->MakeRasterStateObject(biased));
    EXPECT_EQ(Matching(gl.Calls(), {"glPolygonOffset", "glEnable"}), (Calls{"glPolygonOffset(0, 2)", "glEnable(0x8037)"}));
}
