// The GL layer on Mesa with an OpenGL ES 3.0 context (the player's default device).
#include "Tests/Runtime/GfxDevice/opengles/Mesa/GlesMesaFixture.h"

#include <utility>
#include <vector>

#include "Runtime/GfxDevice/opengles/GlesBufferPool.h"
#include "Runtime/GfxDevice/opengles/GlesCaps.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Both helpers ask the driver itself, so a test can compare GL's real state with what the GlesApi
// shadow believes.
struct MesaES30 : GlesMesaFixture
{
    // Asking for ES 3.1 with the extension pack on a 3.0 context grants 3.0.
    MesaES30() : GlesMesaFixture("3.0", kGlesLevelES31AEP) {}

    GLint Integer(GLenum name) const { return m_Api->GetInteger(name); }
    bool Enabled(GLenum cap) const { return m_Api->glIsEnabled(cap) == GL_TRUE; }
};

const float kOrange[4] = {1.0f, 0.5f, 0.0f, 1.0f};

// Counting stand-ins for state entry points, forwarding to the driver's.
int gStateCalls = 0;
// The driver's own entry points, kept at file scope because the counting functions are plain
// function pointers and cannot carry state. They must be set before a counter is called.
decltype(GlesApi::glEnable) gRealEnable = nullptr;
decltype(GlesApi::glDisable) gRealDisable = nullptr;
decltype(GlesApi::glCullFace) gRealCullFace = nullptr;
// GL_APIENTRY gives the function the calling convention of the entry point it replaces.
void GL_APIENTRY CountedEnable(GLenum cap)
{
    ++gStateCalls;
    gRealEnable(cap);
}
void GL_APIENTRY CountedDisable(GLenum cap)
{
    ++gStateCalls;
    gRealDisable(cap);
}
void GL_APIENTRY CountedCullFace(GLenum mode)
{
    ++gStateCalls;
    gRealCullFace(mode);
}
}

TEST_F(MesaES30, StartUpGrantsLevelTwoWithTheEngineLimits)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    // The fixture asked for a higher level; the context's version limits what is granted.
    EXPECT_EQ(m_Level, kGlesLevelES3);
    EXPECT_EQ(caps.gles.level, kGlesLevelES3);
    EXPECT_EQ(caps.gles.glesVersion, 3);
    EXPECT_EQ(caps.gles.glMajorVersion, 3);
    EXPECT_EQ(caps.gles.glMinorVersion, 0);
    EXPECT_EQ(caps.gles.maxVertexAttribs, 15);
    EXPECT_EQ(caps.maxTextureUnits, 32);
    EXPECT_LE(caps.gles.maxUniformBufferBindings, 64);
    EXPECT_TRUE(caps.gles.hasUniformBuffer);
    EXPECT_TRUE(caps.hasMultisample);
    EXPECT_GE(caps.gles.maxSamples, 1);
    EXPECT_TRUE(caps.gles.isPowerVR);
    // The capability is off even though glBindVertexArray resolves on this context, so a non-null
    // entry point does not mean that the feature is used.
    EXPECT_FALSE(caps.gles.hasVertexArrayObject);
    EXPECT_EQ(caps.gles.supportedProgramTypeCount, 1);
    EXPECT_EQ(caps.gles.supportedProgramTypes[0], 4);
    EXPECT_EQ(caps.shaderCaps & 0x4000u, 0u);
    EXPECT_NE(caps.shaderCaps & 0x800u, 0u);
    // The 14 characters include the space after the version number; what follows depends on the
    // driver and is not compared.
    EXPECT_EQ(caps.fullVersionString.view().substr(0, 14), "OpenGL ES 3.0 ");
    // The global must point into the live caps, not at a copy that could fall out of date.
    EXPECT_EQ(gGraphicsCapsGLES, &GetGraphicsCaps().gles);
}

TEST_F(MesaES30, EntryPointsMatchWhatAThreeZeroContextOffers)
{
    GlesApi& gl = *m_Api;
    EXPECT_NE(gl.glTexStorage2D, nullptr);
    EXPECT_NE(gl.glBindVertexArray, nullptr);
    // Later core functions exist in the library but fail at this context: they stay null.
    EXPECT_EQ(gl.glFramebufferTexture, nullptr);
    EXPECT_EQ(gl.glDispatchCompute, nullptr);
    EXPECT_EQ(gl.glMemoryBarrier, nullptr);
    // Whether the extension is there depends on the driver, so the test only demands that the
    // entry point and the extension list agree.
    EXPECT_EQ(gl.glLabelObjectEXT != nullptr, HasExtension(kGL_EXT_debug_label));
    EXPECT_EQ(gl.glInvalidateFramebuffer != nullptr, true);
    EXPECT_EQ(gl.QueryExtension("GL_EXT_discard_framebuffer", m_Level), HasExtension(kGL_EXT_discard_framebuffer));
    // The start of a longer extension name must not count as a match.
    EXPECT_FALSE(gl.QueryExtension("GL_EXT_discard", m_Level));
}

TEST_F(MesaES30, DefaultStateMatchesWhatGLReports)
{
    GlesApi& gl = *m_Api;
    // Brings GL and the shadow to the same known state, on which the queries and the call counting
    // below depend.
    gl.InitDefaultState({0, gl.GetCurrentContext()}, {0, gl.GetCurrentContext()});
    EXPECT_TRUE(gl.CheckErrors("default state", __FILE__, __LINE__));
    EXPECT_TRUE(gl.IsCacheValid());
    EXPECT_TRUE(Enabled(GL_DEPTH_TEST));
    EXPECT_TRUE(Enabled(GL_CULL_FACE));
    EXPECT_TRUE(Enabled(GL_DITHER));
    EXPECT_FALSE(Enabled(GL_BLEND));
    EXPECT_FALSE(Enabled(GL_STENCIL_TEST));
    EXPECT_FALSE(Enabled(GL_SCISSOR_TEST));
    EXPECT_FALSE(Enabled(GL_POLYGON_OFFSET_FILL));
    EXPECT_EQ(Integer(GL_FRONT_FACE), GL_CW);
    EXPECT_EQ(Integer(GL_CULL_FACE_MODE), GL_BACK);
    // The depth test is enabled, but it always passes and writes no depth.
    EXPECT_EQ(Integer(GL_DEPTH_FUNC), GL_ALWAYS);
    EXPECT_EQ(Integer(GL_DEPTH_WRITEMASK), GL_FALSE);
    EXPECT_EQ(Integer(GL_CURRENT_PROGRAM), 0);
    EXPECT_EQ(Integer(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
    // With alignment 1, rows of any width are read and written without padding.
    EXPECT_EQ(Integer(GL_UNPACK_ALIGNMENT), 1);
    EXPECT_EQ(Integer(GL_PACK_ALIGNMENT), 1);
    EXPECT_EQ(Integer(GL_ARRAY_BUFFER_BINDING), 0);
    EXPECT_EQ(Integer(GL_STENCIL_WRITEMASK), 255);

    // The shadow agrees: the same requests reach no GL entry point.
    gStateCalls = 0;
    // std::exchange installs the counter and returns the driver's function in one step, so
    // forwarding works from the first call.
    gRealEnable = std::exchange(gl.glEnable, &CountedEnable);
    gRealDisable = std::exchange(gl.glDisable, &CountedDisable);
    gRealCullFace = std::exchange(gl.glCullFace, &CountedCullFace);
    gl.Enable(kGlesCapDepthTest);
    // Cull mode 2 is the GL_BACK already in force, so the call is redundant; mode 1, used below,
    // is GL_FRONT.
    gl.SetCullMode(2);
    gl.Disable(kGlesCapBlend);
    EXPECT_EQ(gStateCalls, 0);
    // A real change goes through (the counters forward to the driver).
    gl.SetCullMode(1);
    EXPECT_EQ(gStateCalls, 1);
    EXPECT_EQ(Integer(GL_CULL_FACE_MODE), GL_FRONT);
    // The driver's functions go back in before the API object is used any further.
    gl.glEnable = gRealEnable;
    gl.glDisable = gRealDisable;
    gl.glCullFace = gRealCullFace;
    EXPECT_TRUE(gl.CheckErrors("redundant", __FILE__, __LINE__));
}

TEST_F(MesaES30, ClearsReachTheBoundTarget)
{
    GlesApi& gl = *m_Api;
    gl.InitDefaultState({0, gl.GetCurrentContext()}, {0, gl.GetCurrentContext()});
    MakeColorTarget(4, 4);
    gl.Clear(GL_COLOR_BUFFER_BIT, kOrange, false, 0, 1.0f);
    unsigned char pixel[4] = {};
    ReadPixel(1, 1, pixel);
    EXPECT_EQ(pixel[0], 255);
    // 0.5 * 255 = 127.5 may be stored as 127 or 128, hence the tolerance of one.
    EXPECT_NEAR(pixel[1], 128, 1);
    EXPECT_EQ(pixel[2], 0);
    EXPECT_EQ(pixel[3], 255);

    const float halfAlpha[4] = {0.0f, 0.0f, 0.0f, 0.5f};
    // With the flag set, only alpha is written: red stays 255 and green about 128 from the orange
    // clear, though the colour passed in is black.
    gl.Clear(GL_COLOR_BUFFER_BIT, halfAlpha, true, 0, 1.0f);
    ReadPixel(2, 2, pixel);
    EXPECT_EQ(pixel[0], 255);
    EXPECT_NEAR(pixel[1], 128, 1);
    EXPECT_NEAR(pixel[3], 128, 1);
    // The alpha-only clear gave the full colour mask back.
    const float blue[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    // Had the mask stayed on alpha only, red would still read 255 and blue 0.
    gl.Clear(GL_COLOR_BUFFER_BIT, blue, false, 0, 1.0f);
    ReadPixel(0, 0, pixel);
    EXPECT_EQ(pixel[0], 0);
    EXPECT_EQ(pixel[2], 255);
    gl.Submit(1);
    EXPECT_TRUE(gl.CheckErrors("clear", __FILE__, __LINE__));
}

TEST_F(MesaES30, DriverErrorsAreDrainedIntoTheLog)
{
    GlesApi& gl = *m_Api;
    orvan::test::LogCapture log;
    // Calls the driver directly with a value that is no capability, which raises GL_INVALID_ENUM.
    gl.glEnable(0xFFFF);
    EXPECT_FALSE(gl.CheckErrors("Bad enable", "here.cpp", 5));
    // One error gives one message, made of the caller's label and the error's description; the
    // file and line passed in do not appear in it.
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Bad enable: GL_INVALID_ENUM: enum argument out of range"});
    // The first check has taken the error out of GL, so the same call now finds nothing and
    // returns true.
    EXPECT_TRUE(gl.CheckErrors("Bad enable", "here.cpp", 5));
}

TEST_F(MesaES30, FormatSupportIsConsistentWithTheDriver)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    EXPECT_EQ(caps.formatUsage[7], 0x1E1Bu); // 8-bit RGBA: sample, filter, render, blend
    EXPECT_EQ(caps.formatUsage[119], 0x3u);  // ETC2 is core in ES 3
    // The expected HDR default follows the driver: format 48 if its usage bit 0x8 is set,
    // otherwise the back buffer's format.
    const GraphicsFormat hdr = (caps.formatUsage[48] & 0x8) != 0 ? static_cast<GraphicsFormat>(48)
                                                                 : caps.defaultFormats[kDefaultFormatBackBuffer];
    EXPECT_EQ(caps.defaultFormats[kDefaultFormatHDRRenderTexture], hdr);
    EXPECT_EQ(caps.vertexFormatDimensionMask[1], 10u);
    EXPECT_EQ(caps.vertexFormatFlags, 5u);
}

TEST_F(MesaES30, PooledBuffersComeBackOnceTheirFenceSignals)
{
    GlesBufferPool& pool = GlesBufferPool::Get();
    DataBufferGLES* buffer = pool.Acquire(256, kDataBufferVertexDynamic, false);
    const std::vector<uint8_t> bytes(256, 3);
    EXPECT_TRUE(buffer->Upload(0, 256, bytes.data()));
    EXPECT_NE(buffer->GetName(), 0u);
    // Marks the buffer as used in this frame, so Release leaves it pending instead of making it
    // available at once.
    buffer->MarkUsed();
    buffer->Release();
    EXPECT_EQ(pool.GetPendingCount(), 1u);
    pool.EndFrame(); // fence for the frame of use
    // Waits until the GPU has finished all commands, so the second EndFrame finds the fence
    // signalled whatever the driver's speed.
    m_Api->glFinish();
    pool.EndFrame(); // the fence has signalled
    EXPECT_EQ(pool.GetPendingCount(), 0u);
    // The same pointer shows that the pool reused the buffer and did not make a new one.
    EXPECT_EQ(pool.Acquire(256, kDataBufferVertexDynamic, false), buffer);
    buffer->Release();
    // The buffer is released first, and the shared pool is destroyed while the GL context still
    // exists.
    GlesBufferPool::Destroy();
    EXPECT_TRUE(m_Api->CheckErrors("pool", __FILE__, __LINE__));
}
