/*
 * Checks the GlesApi helpers that create, bind and delete framebuffers, renderbuffers and buffers
 * by comparing the exact GL calls they issue, in order. Object names in the expected strings are
 * those the recording GL hands out, starting at 1. Tests clear the call list after their setup so
 * that only the step under test is compared. Deleting also resets the caller's handle, which is
 * what makes a second delete harmless. One table test covers the mapping between renderer types
 * and context levels.
 */
#include <gtest/gtest.h>
#include <cstdio>

#include "Runtime/GfxDevice/opengles/GlesDeviceLevel.h"
#include "Runtime/GfxDevice/opengles/GlesTranslation.h"
#include "Tests/Runtime/GfxDevice/opengles/GlesApiFixture.h"

namespace
{
using Calls = std::vector<std::string>;
// Made from an integer, so it serves only as an identity that differs from kThis.
const GlesPlatformContext kOther = reinterpret_cast<GlesPlatformContext>(0x2);
}

TEST_F(GlesApiFixture, DeletingABoundFramebufferRebindsTheFallback)
{
    GlesContextObject framebuffer = api.GenFramebuffer();
    EXPECT_EQ(framebuffer.context, kThis);
    // Binding it first is what forces the delete to rebind. The fallback passed below is the
    // framebuffer being deleted, so 0 is bound instead of 1.
    api.BindFramebuffer(0, framebuffer.name, kThis);
    gl.ClearCalls();
    api.DeleteFramebuffer(framebuffer, framebuffer.name, kThis); // fallback to itself means 0
    const Calls expected = {"glBindFramebuffer(0x8CA9, 0)", "glDeleteFramebuffers(1, 1)"};
    EXPECT_EQ(gl.Calls(), expected);
    EXPECT_EQ(framebuffer, GlesContextObject{});

    // Another context's object is never deleted under its number here.
    GlesContextObject foreign{9, kOther};
    gl.ClearCalls();
    api.DeleteFramebuffer(foreign, 0, kThis);
    EXPECT_EQ(gl.Calls(), Calls{"glDeleteFramebuffers(1, -1)"});

    // Neither an empty handle nor name 0 leads to a GL call.
    GlesContextObject none{};
    GlesContextObject zero{0, kThis};
    gl.ClearCalls();
    api.DeleteFramebuffer(none, 0, kThis);
    api.DeleteFramebuffer(zero, 0, kThis);
    EXPECT_TRUE(gl.Calls().empty());
}

TEST_F(GlesApiFixture, RenderbuffersGetStorageForTheirFormat)
{
    // Taken from the translation table in use, so the expected strings follow the format that
    // table holds.
    const GLenum rgba8 = api.GetTranslation().formats[8].internalFormat;
    // One sample gives plain storage, four the multisample call; both leave binding 0 behind.
    GLuint plain = api.CreateRenderbuffer(1, 8, 32, 16);
    GLuint multi = api.CreateRenderbuffer(4, 8, 32, 16);
    char storage[96];
    std::snprintf(storage, sizeof(storage), "glRenderbufferStorage(0x8D41, 0x%04X, 32, 16)", rgba8);
    char multisampled[96];
    std::snprintf(multisampled, sizeof(multisampled), "glRenderbufferStorageMultisample(0x8D41, 4, 0x%04X, 32, 16)", rgba8);
    const Calls expected = {
        "glGenRenderbuffers(1)", "glBindRenderbuffer(0x8D41, 1)", storage, "glBindRenderbuffer(0x8D41, 0)",
        "glGenRenderbuffers(1)", "glBindRenderbuffer(0x8D41, 2)", multisampled, "glBindRenderbuffer(0x8D41, 0)",
    };
    EXPECT_EQ(gl.Calls(), expected);

    gl.ClearCalls();
    // The name is passed by reference and becomes ~0u. The second delete sees that value and the
    // third sees 0, so the three deletes issue just one unbind and one glDeleteRenderbuffers.
    api.DeleteRenderbuffer(plain);
    EXPECT_EQ(plain, ~0u);
    api.DeleteRenderbuffer(plain);
    GLuint zero = 0;
    api.DeleteRenderbuffer(zero);
    EXPECT_EQ(gl.Calls(), (Calls{"glBindRenderbuffer(0x8D41, 0)", "glDeleteRenderbuffers(1, 1)"}));
    (void)multi;
}

TEST_F(GlesApiFixture, DeleteBufferUnbindsItEverywhere)
{
    GLuint name = api.CreateBuffer(kGlesBufferArray, 16, nullptr, GL_STATIC_DRAW);
    // Adds two more bindings, the element array target and uniform slot 3, which the delete has to
    // undo before the name is freed.
    api.BindElementArrayBuffer(name);
    api.BindUniformBufferBase(3, name);
    gl.ClearCalls();
    api.DeleteBuffer(name);
    const Calls expected = {
        // Created through the copy-write target, the one every write uses on this driver.
        "glBindBuffer(0x8893, 0)", "glBindBuffer(0x8F37, 0)",
        "glBindBufferBase(0x8A11, 3, 0)", "glDeleteBuffers(1, 1)",
    };
    EXPECT_EQ(gl.Calls(), expected);
    EXPECT_EQ(name, ~0u);
    gl.ClearCalls();
    // The name is ~0u by now, so nothing is sent to GL.
    api.DeleteBuffer(name);
    EXPECT_TRUE(gl.Calls().empty());
}

TEST(GlesDeviceLevel, RendererTypesMapToLevelsAndBack)
{
    // The way back is not always the way in: type 11 with platform API 2 becomes ES2, which
    // reports 8. A type without a GLES level, such as 4, gets kGlesLevelNone and is reported
    // unchanged.
    struct Row { int rendererType; int platformApi; GlesContextLevel level; int reported; };
    const Row rows[] = {
        {11, 3, kGlesLevelES3, 11}, {11, 2, kGlesLevelES2, 8}, {11, 0, kGlesLevelES31AEP, 11}, {11, 6, kGlesLevelES31AEP, 11},
        {11, 5, kGlesLevelES31AEP, 11}, {8, 3, kGlesLevelES2, 8}, {17, 3, kGlesLevelGL45, 17}, {4, 3, kGlesLevelNone, 4},
    };
    for (const Row& row : rows)
    {
        // Merges both inputs into one number for the failure message; 11 and 3 show as 113.
        SCOPED_TRACE(row.rendererType * 10 + row.platformApi);
        const GlesContextLevel level = GlesLevelForRendererType(row.rendererType, row.platformApi);
        EXPECT_EQ(level, row.level);
        EXPECT_EQ(RendererTypeForGlesLevel(level, row.rendererType), row.reported);
    }
}

TEST_F(GlesApiFixture, ClearingWithoutMappingStillWritesZeros)
{
    // Removing the entry forces the path without mapping: the range at offset 4, 8 bytes long, is
    // written by a single glBufferSubData.
    api.glMapBufferRange = nullptr;
    GLuint name = api.CreateBuffer(kGlesBufferArray, 16, nullptr, GL_DYNAMIC_DRAW);
    gl.ClearCalls();
    api.ClearBufferRange(name, kGlesBufferArray, 4, 8);
    EXPECT_EQ(gl.Calls(), Calls{"glBufferSubData(0x8F37, 4, 8)"});
}
