/*
 * Checks that GlesApi keeps a shadow of the GL state and drops calls that would only repeat it.
 * The fixture starts the wrapper on a scripted ES 3.0 driver, and Reset fills the shadow through
 * InitDefaultState and discards the calls that makes. After that, an empty recording means the
 * shadow already held the value, and a recorded call means a change or a shadow that could not be
 * relied on. Object names travel with the context that owns them, and the wrapper compares that
 * context with the current one.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Runtime/GfxDevice/opengles/GlesApi.h"
#include "Runtime/GfxDevice/opengles/GlesCaps.h"
#include "Runtime/GfxDevice/opengles/GlesTranslation.h"
#include "Tests/Support/GLES/RecordingGL.h"
#include "Tests/Support/LogCapture.h"

using orvan::test::LogCapture;
using orvan::test::RecordingGL;
using Calls = std::vector<std::string>;

namespace
{
// Only the addresses matter: two distinct objects give two distinct context handles.
int gThisContext;
int gOtherContext;
const GlesPlatformContext kThis = &gThisContext;
const GlesPlatformContext kOtherState = &gOtherContext;

// An ES 3.0 device on the fake driver, started and reset to its default state.
struct StateFixture : testing::Test
{
    StateFixture()
    {
        // The script has to be in place before Init, which works from the driver's answers.
        gl.ScriptES3Driver();
        // Takes the messages logged during Init and ends with the constructor, so a capture made
        // in a test holds only that test's messages.
        LogCapture startUp;
        GlesContextLevel level = kGlesLevelES3;
        EXPECT_TRUE(api.Init(caps, level, kThis));
        // A small unit count keeps the default-state sequence readable.
        caps.maxTextureUnits = 2;
        // These limits are set after Init so that the detected ones cannot overwrite them. They
        // fix how often the default sequence repeats itself: two uniform bindings and three
        // attributes.
        caps.gles.maxUniformBufferBindings = 2;
        caps.gles.maxVertexAttribs = 3;
        gl.ClearCalls();
    }

    // Leaves a valid shadow, framebuffer 0 bound for drawing and reading, and an empty recorder.
    void Reset()
    {
        api.InitDefaultState({0, kThis}, {0, kThis});
        gl.ClearCalls();
    }

    // Members are destroyed in reverse order, so the recording GL and the capabilities outlive the
    // wrapper that uses them.
    RecordingGL gl;
    GraphicsCaps caps;
    GlesApi api;
};
}

TEST_F(StateFixture, DefaultStateIssuesTheWholeSequence)
{
    // The first object goes to the draw target (0x8CA9) and the second to the read target
    // (0x8CA8). The differing names 7 and 0 would expose a swap.
    api.InitDefaultState({7, kThis}, {0, kThis});
    // The order carries meaning in places. The depth test (0x0B71) is turned off with the other
    // capabilities and then on again with the depth state. Texture units are walked downwards,
    // 0x84C1 before 0x84C0, which leaves unit 0 active at the end.
    const Calls expected = {
        "glDisable(0x0B71)", "glDisable(0x0BE2)", "glDisable(0x809E)", "glDisable(0x0B90)", "glDisable(0x8037)",
        "glDisable(0x0C11)", "glEnable(0x0BD0)",
        "glDepthMask(0)", "glEnable(0x0B71)", "glDepthFunc(0x0207)", "glColorMask(1, 1, 1, 1)",
        "glBlendFuncSeparate(0x0001, 0x0000, 0x0001, 0x0000)", "glBlendEquationSeparate(0x8006, 0x8006)",
        "glStencilFuncSeparate(0x0404, 0x0207, 0, 255)", "glStencilOpSeparate(0x0404, 0x1E00, 0x1E00, 0x1E00)",
        "glStencilFuncSeparate(0x0405, 0x0207, 0, 255)", "glStencilOpSeparate(0x0405, 0x1E00, 0x1E00, 0x1E00)",
        "glStencilMask(255)",
        "glCullFace(0x0405)", "glEnable(0x0B44)", "glFrontFace(0x0900)",
        "glBindSampler(0, 0)", "glBindSampler(1, 0)",
        "glBindBuffer(0x8892, 0)", "glBindBuffer(0x8893, 0)", "glBindBuffer(0x8F36, 0)", "glBindBuffer(0x8F37, 0)",
        "glBindBufferBase(0x8A11, 0, 0)", "glBindBufferBase(0x8A11, 1, 0)",
        "glUseProgram(0)",
        "glActiveTexture(0x84C1)", "glBindTexture(0x0DE1, 0)", "glActiveTexture(0x84C0)", "glBindTexture(0x0DE1, 0)",
        "glPixelStorei(0x0CF2, 0)", "glPixelStorei(0x0D05, 1)", "glPixelStorei(0x0CF5, 1)",
        "glBindFramebuffer(0x8CA9, 7)", "glBindFramebuffer(0x8CA8, 0)",
        "glDisableVertexAttribArray(0)", "glDisableVertexAttribArray(1)", "glDisableVertexAttribArray(2)",
    };
    EXPECT_EQ(gl.Calls(), expected);
    EXPECT_TRUE(api.IsCacheValid());
    EXPECT_EQ(api.GetBoundBuffer(kGlesBufferUniformFirst), ~0u);
    // The array slot reads 0 because the sequence bound 0 to 0x8892. The dispatch slot has no call
    // in the sequence and still reads ~0u, which is distinct from being known to hold no buffer.
    EXPECT_EQ(api.GetBoundBuffer(kGlesBufferArray), 0u);
    EXPECT_EQ(api.GetBoundBuffer(kGlesBufferDispatchIndirect), ~0u);
    EXPECT_EQ(api.GetActiveTextureUnit(), 0u);
    EXPECT_EQ(api.GetCullMode(), 2u);
}

TEST_F(StateFixture, AfterTheResetEveryDefaultIsAlreadyInPlace)
{
    // Each call below asks for a value that the default sequence has already set, so a default
    // changed there has to be changed here too.
    Reset();
    api.Disable(kGlesCapBlend);
    api.Enable(kGlesCapDepthTest);
    api.Enable(kGlesCapDither);
    api.SetCullMode(2);
    api.UseProgram(0, false);
    api.BindBufferSlot(kGlesBufferArray, 0);
    api.BindBufferSlot(kGlesBufferElementArray, 0);
    api.BindTextureOnUnit(0, GL_TEXTURE_2D, 0);
    // Unit 1 is not the active one, yet not even a glActiveTexture is expected: the binding is
    // compared before the unit is switched.
    api.BindTextureOnUnit(1, GL_TEXTURE_2D, 0);
    api.BindSampler(1, 0);
    api.BindFramebuffer(0, 0, kThis);
    api.BindFramebuffer(1, 0, kThis);
    api.DisableVertexAttrib(1);
    EXPECT_EQ(gl.Calls(), Calls{});
}

TEST_F(StateFixture, WrappersSkipOnlyWhileTheCacheIsValid)
{
    Reset();
    api.Enable(kGlesCapScissorTest);
    api.Enable(kGlesCapScissorTest);
    EXPECT_EQ(gl.Calls(), (Calls{"glEnable(0x0C11)"}));

    gl.ClearCalls();
    // With the cache invalid both identical calls reach GL. Issuing a call does not make the cache
    // valid again by itself.
    api.InvalidateCache();
    api.Enable(kGlesCapDepthTest);
    api.Enable(kGlesCapDepthTest);
    EXPECT_EQ(gl.Calls(), (Calls{"glEnable(0x0B71)", "glEnable(0x0B71)"}));
}

TEST_F(StateFixture, CullModes)
{
    Reset();
    api.SetCullMode(0);
    api.SetCullMode(0);
    api.SetCullMode(1);
    api.SetCullMode(7);
    // Mode 0 turns culling off once, and its repeat is dropped. Mode 1 selects the front face
    // (0x0404) before it enables culling. Mode 7 matches no face and issues nothing, but it is
    // still remembered, as the getter shows.
    EXPECT_EQ(gl.Calls(), (Calls{"glDisable(0x0B44)", "glCullFace(0x0404)", "glEnable(0x0B44)"}));
    EXPECT_EQ(api.GetCullMode(), 7u);
}

TEST_F(StateFixture, ObjectsOfAnotherContextAreBoundAsNoObject)
{
    Reset();
    // A name from another context could belong to an unrelated object here, so it is replaced by
    // ~0u, recorded as -1. Name 0 means no object in any context and passes unchanged.
    api.BindVertexArray(5, kOtherState);
    api.BindVertexArray(0, kOtherState);
    api.BindVertexArray(5, kThis);
    EXPECT_TRUE(api.IsVertexArray(5, kThis));
    // The query is still sent with the replaced name, and GL answers false for it.
    EXPECT_FALSE(api.IsVertexArray(5, kOtherState));
    api.BindFramebuffer(0, 9, kOtherState);
    api.BindFramebuffer(0, 0, kOtherState);
    EXPECT_EQ(gl.Calls(), (Calls{"glBindVertexArray(-1)", "glBindVertexArray(0)", "glBindVertexArray(5)",
                              "glIsVertexArray(5)", "glIsVertexArray(-1)", "glBindFramebuffer(0x8CA9, -1)",
                              "glBindFramebuffer(0x8CA9, 0)"}));
    // A generated name is tagged with the current context, so it can be bound here as it is.
    EXPECT_EQ(api.GenVertexArray(), (GlesContextObject{1, kThis}));
}

TEST_F(StateFixture, FramebufferBindsAreComparedEvenWithTheCacheInvalid)
{
    Reset();
    api.BindFramebuffer(0, 3, kThis);
    // Invalidation does not reach the framebuffer record. The repeated draw bind of 3 is still
    // dropped, while the read bind goes out because the read target held 0.
    api.InvalidateCache();
    api.BindFramebuffer(0, 3, kThis);
    api.BindFramebuffer(1, 3, kThis);
    EXPECT_EQ(gl.Calls(), (Calls{"glBindFramebuffer(0x8CA9, 3)", "glBindFramebuffer(0x8CA8, 3)"}));
}

TEST_F(StateFixture, ThirtyTwoBitIndicesWithoutSupportAreSkippedWithAWarning)
{
    Reset();
    // The last argument of the draw below is the index size in bytes, and 4 asks for 32-bit
    // indices. The draw is dropped before any GL call.
    caps.has32BitIndexBuffer = false;
    LogCapture log;
    api.DrawElements(kPrimitiveTriangles, 0, 6, 0, 1, 4);
    EXPECT_EQ(gl.Calls(), Calls{});
    // An assertion, because the next lines index the first entry and must not run on an empty log.
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Entries()[0].message, "OpenGL: GPU does not support 32 bit mesh index buffers; skipped draw call");
    EXPECT_EQ(log.Entries()[0].mode, 0x200);
}

TEST_F(StateFixture, DrawCallsChooseTheirGLEntry)
{
    Reset();
    caps.gles.hasDrawBaseVertex = true;
    // The arguments after the primitive are byte offset, index count, base vertex, instance count
    // and index size. Here that is 6 indices of 2 bytes (0x1403) from offset 12, with no base
    // vertex and one instance, so the plain call is enough.
    api.DrawElements(kPrimitiveTriangles, 12, 6, 0, 1, 2);
    api.DrawElements(kPrimitiveTriangles, 12, 6, 0, 3, 4);
    // A base vertex of 10 selects the BaseVertex entry, and the second instance in the next call
    // selects its instanced form.
    api.DrawElements(kPrimitiveLines, 0, 4, 10, 1, 2);
    api.DrawElements(kPrimitiveLines, 0, 4, 10, 2, 2);
    // With the capability off the plain call is issued, and the base vertex 10 does not reach GL.
    caps.gles.hasDrawBaseVertex = false;
    api.DrawElements(kPrimitiveLines, 0, 4, 10, 1, 2);
    api.DrawArrays(kPrimitiveTriangleStrip, 2, 4, 1);
    api.DrawArrays(kPrimitivePoints, 0, 4, 5);
    // With this bit cleared the same request for five instances becomes one plain glDrawArrays.
    caps.shaderCaps &= ~0x800u;
    api.DrawArrays(kPrimitivePoints, 0, 4, 5);
    // The second argument marks the program as one that takes patches, so the triangles requested
    // next are drawn with mode 0x000E in place of 0x0004.
    api.UseProgram(9, true);
    api.DrawArrays(kPrimitiveTriangles, 0, 3, 1);
    EXPECT_EQ(gl.Calls(), (Calls{
                              "glDrawElements(0x0004, 6, 0x1403, 12)",
                              "glDrawElementsInstanced(0x0004, 6, 0x1405, 12, 3)",
                              "glDrawElementsBaseVertex(0x0001, 4, 0x1403, 0, 10)",
                              "glDrawElementsInstancedBaseVertex(0x0001, 4, 0x1403, 0, 2, 10)",
                              "glDrawElements(0x0001, 4, 0x1403, 0)",
                              "glDrawArrays(0x0005, 2, 4)",
                              "glDrawArraysInstanced(0x0000, 0, 4, 5)",
                              "glDrawArrays(0x0000, 0, 4)",
                              "glUseProgram(9)",
                              "glDrawArrays(0x000E, 0, 3)",
                          }));
}

TEST_F(StateFixture, ClearsAndSubmits)
{
    Reset();
    const float colour[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    // An empty mask returns before the colour mask or any clear value is touched.
    api.Clear(0, colour, true, 0, 1.0f);
    EXPECT_EQ(gl.Calls(), Calls{});
    // The colour mask limits the clear to alpha and is put back afterwards, as it would otherwise
    // restrict later draws as well. The clear bits combine as 0x4000 + 0x0100 + 0x0400 = 0x4500.
    api.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT, colour, true, 3, 0.5f);
    // Submit 0 records nothing, 1 flushes and 2 finishes.
    api.Submit(0);
    api.Submit(1);
    api.Submit(2);
    EXPECT_EQ(gl.Calls(), (Calls{"glColorMask(0, 0, 0, 1)", "glClearColor(0.25, 0.5, 0.75, 1)", "glClearDepthf(0.5)",
                              "glClearStencil(3)", "glClear(0x4500)", "glColorMask(1, 1, 1, 1)", "glFlush()", "glFinish()"}));
}

TEST_F(StateFixture, ConstantAttributesForMissingStreams)
{
    Reset();
    struct Row { int format; uint64_t offset; const char* call; };
    // With stride 0 the offset picks a constant and is not a position in a buffer. For format 2,
    // offset 0 gives (0, 0, 1, 0) and offset 4 gives (1, 0, 0, 1). Format 0 has -1 in the last
    // nonzero place of the same constants. The first number in each recorded call is the attribute
    // index.
    const Row rows[] = {
        {2, 0, "glVertexAttrib4fv(0, 0, 0, 1, 0)"}, {2, 4, "glVertexAttrib4fv(0, 1, 0, 0, 1)"},
        {2, 8, "glVertexAttrib4fv(0, 1, 1, 1, 1)"}, {2, 12, "glVertexAttrib4fv(0, 0, 0, 0, 0)"},
        {0, 0, "glVertexAttrib4fv(0, 0, 0, -1, 0)"}, {0, 4, "glVertexAttrib4fv(0, 1, 0, 0, -1)"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.call);
        gl.ClearCalls();
        api.SetVertexAttrib(0, 0, row.format, 4, 0, row.offset);
        // No disable call comes first, because the reset has already left attribute 0 disabled.
        EXPECT_EQ(gl.Calls(), Calls{row.call});
    }
}

TEST_F(StateFixture, VertexStreamsBindOnceAndUseTheirFormatsPointerKind)
{
    Reset();
    // The arguments are attribute, buffer, format, component count, stride and offset. The repeat
    // on the next line changes none of them and records nothing.
    api.SetVertexAttrib(0, 4, 0, 3, 24, 0);
    api.SetVertexAttrib(0, 4, 0, 3, 24, 0);
    // Buffer 4 is still bound, so only the pointer is set. Format 11 is an integer format and
    // needs the IPointer call, since the ordinary one would convert the values to float.
    api.SetVertexAttrib(1, 4, 11, 2, 24, 12);
    api.SetVertexAttrib(2, 5, 2, 4, 4, 0);
    // Dropping the stride to 0 turns the stream into a constant: the array is disabled first, and
    // then the constant is set.
    api.SetVertexAttrib(2, 5, 2, 4, 0, 0);
    EXPECT_EQ(gl.Calls(), (Calls{
                              "glEnableVertexAttribArray(0)", "glBindBuffer(0x8892, 4)",
                              "glVertexAttribPointer(0, 3, 0x1406, 0, 24, 0)",
                              "glEnableVertexAttribArray(1)", "glVertexAttribIPointer(1, 2, 0x1405, 24, 12)",
                              "glEnableVertexAttribArray(2)", "glBindBuffer(0x8892, 5)",
                              "glVertexAttribPointer(2, 4, 0x1401, 1, 4, 0)",
                              "glDisableVertexAttribArray(2)", "glVertexAttrib4fv(2, 0, 0, 1, 0)",
                          }));
    // Bits 0 and 1 remain; bit 2 was cleared when attribute 2 became a constant.
    EXPECT_EQ(api.GetEnabledAttributes(), 0x3u);
}

TEST_F(StateFixture, StencilStateObjectsApplyOnceEvenAcrossResets)
{
    Reset();
    GfxStencilState description;
    description.stencilEnable = 1;
    // The masks show up in decimal below: 0x0F as 15 in both function calls and 0xF0 as 240 in
    // glStencilMask. The back face keeps its defaults, always pass and keep.
    description.readMask = 0x0F;
    description.writeMask = 0xF0;
    description.stencilFuncFront = kFuncEqual;
    description.stencilPassOpFront = kStencilOpReplace;
    const GlesTranslatedStencilState state = TranslateStencilState(description);
    api.ApplyStencilState(&state, 3);
    // The same object with the same reference is recognised without the validity flag, so the
    // second apply stays silent even now.
    api.InvalidateCache();
    api.ApplyStencilState(&state, 3);
    EXPECT_EQ(gl.Calls(), (Calls{"glEnable(0x0B90)", "glStencilFuncSeparate(0x0404, 0x0202, 3, 15)",
                              "glStencilOpSeparate(0x0404, 0x1E00, 0x1E00, 0x1E01)",
                              "glStencilFuncSeparate(0x0405, 0x0207, 3, 15)",
                              "glStencilOpSeparate(0x0405, 0x1E00, 0x1E00, 0x1E00)", "glStencilMask(240)"}));
    gl.ClearCalls();
    // The reference value is an argument of glStencilFuncSeparate, so changing it from 3 to 4
    // sends that call again for both faces.
    api.ApplyStencilState(&state, 4);
    EXPECT_EQ(gl.CountCalls("glStencilFuncSeparate("), 2u);
}

TEST_F(StateFixture, DebugMarkersAndLabelsFollowTheirCapabilities)
{
    Reset();
    api.InsertDebugMarker("frame");
    api.SetObjectLabel(kGlesLabelTexture, 4, "sky");
    EXPECT_EQ(gl.Calls(), Calls{});
    caps.gles.hasDebugLabel = true;
    api.SetObjectLabel(kGlesLabelTexture, 4, "sky");
    char label[8] = "x";
    // Starts at a nonzero value so that the 0 checked at the end must have been written by the
    // call.
    GLsizei length = 9;
    api.GetObjectLabel(kGlesLabelFramebuffer, 2, sizeof(label), &length, label);
    // The length 0 passed with the label tells the extension that the string ends at its
    // terminator.
    EXPECT_EQ(gl.Calls(), (Calls{"glLabelObjectEXT(0x1702, 4, 0, sky)", "glGetObjectLabelEXT(0x8D40, 2, 8)"}));
    EXPECT_EQ(length, 0);
}

TEST_F(StateFixture, TheNoContextSentinelIsNeverCurrent)
{
    // The refusal has to leave the previous context in place, or objects tagged with it would
    // start to bind as no object.
    EXPECT_FALSE(api.SetCurrentContext(kGlesNoContext));
    EXPECT_EQ(api.GetCurrentContext(), kThis);
    EXPECT_TRUE(api.SetCurrentContext(kOtherState));
    EXPECT_EQ(api.GetCurrentContext(), kOtherState);
}

TEST(GlesStateCacheMissingEntries, WrappersSkipWhatTheDriverDoesNotOffer)
{
    RecordingGL gl;
    gl.ScriptES3Driver();
    // The query entries stay because Init needs them. The other entry points are absent, so a
    // wrapper that called one without checking would jump through a null pointer.
    gl.HideAllExcept({"glGetString", "glGetIntegerv", "glGetStringi", "glGetError"});
    GraphicsCaps caps;
    GlesApi api;
    GlesContextLevel level = kGlesLevelES3;
    LogCapture startUp;
    ASSERT_TRUE(api.Init(caps, level, kThis));
    // The capabilities are switched on after Init, so the silence below must come from the missing
    // entry points and not from a capability test.
    caps.gles.hasClipDistance = true;
    caps.gles.hasDrawBaseVertex = true;
    api.InitDefaultState({0, kThis}, {0, kThis});
    const float colour[4] = {0, 0, 0, 1};
    api.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, colour, true, 0, 1.0f);
    api.SetVertexAttrib(0, 1, 0, 3, 12, 0);
    api.SetVertexAttrib(1, 1, 12, 3, 12, 0);
    api.SetVertexAttrib(2, 1, 0, 3, 0, 4);
    api.DrawElements(kPrimitiveTriangles, 0, 3, 2, 2, 2);
    api.DrawArrays(kPrimitiveTriangles, 0, 3, 1);
    api.DrawTransformFeedback(kPrimitivePoints, 3);
    api.DispatchComputeIndirect(1, 0);
    api.SetClipDistances(3);
    api.SetPatchVertices(3);
    api.Submit(1);
    EXPECT_EQ(api.GenVertexArray().name, 0u);
    EXPECT_FALSE(api.IsVertexArray(1, kThis));
    EXPECT_EQ(gl.Calls(), Calls{});
}

TEST_F(StateFixture, IndicesOutsideTheShadowTablesAreIgnored)
{
    Reset();
    // Indices are used to address shadow arrays, so each wrapper has to reject one past the end,
    // far past the end and negative values before it reads or writes the arrays.
    api.Enable(kGlesCapabilityCount);
    api.Disable(-1);
    api.Enable(40);
    EXPECT_FALSE(api.IsEnabled(40));
    api.SetVertexAttrib(kGlesMaxVertexAttributes, 1, 0, 3, 12, 0);
    api.SetVertexAttrib(0, 1, kGlesVertexFormatCount, 3, 12, 0);
    api.EnableVertexAttribArray(-1);
    api.DisableVertexAttrib(32);
    api.BindTextureOnUnit(kGlesMaxTextureUnits, GL_TEXTURE_2D, 3);
    api.BindSampler(-1, 3);
    // The uniform slots are indexed bindings, which this call does not handle, so the request is
    // ignored although the slot exists.
    api.BindBufferSlot(kGlesBufferUniformFirst, 3);
    api.BindBufferBase(kGlesBufferAtomicCounterFirst, GL_ATOMIC_COUNTER_BUFFER, kGlesMaxAtomicCounterPoints, 3);
    // Index 0 is the draw target and 1 the read target; 2 names neither.
    api.BindFramebuffer(2, 3, kThis);
    EXPECT_EQ(gl.Calls(), Calls{});
}
