/*
 * Checks how GlesApi reads the driver's extension list and which GL function name ends up behind
 * each entry point. A recording GL plays the driver: tests export or hide names, load, then
 * compare the stored pointers with the recorded addresses or ask which names were looked up.
 * Loading has a fixed order: query entry points, extension sets, then the full load for a level.
 * The extension sets are global, so each full load through the helper rebuilds them first.
 */
#include <gtest/gtest.h>

#include "Runtime/GfxDevice/opengles/GlesApi.h"
#include "Tests/Runtime/GfxDevice/opengles/CommandLineScope.h"
#include "Tests/Support/GLES/RecordingGL.h"

using orvan::test::RecordingGL;

namespace
{
// Starts from a new list on each call, so no names carry over from an earlier query.
GlesExtensionList Query(const GlesApi& api, GlesContextLevel level)
{
    GlesExtensionList list;
    api.QueryExtensions(list, level);
    return list;
}

std::vector<std::string> Strings(const GlesExtensionList& list) { return {list.begin(), list.end()}; }

// Loads with the driver's extension list already turned into the bit sets, as start-up does.
void LoadWithExtensions(GlesApi& api, RecordingGL& gl, std::vector<std::string> extensions, GlesContextLevel level)
{
    // The names are given in both forms, one string for ES2 and an indexed list for later levels,
    // so the helper works for any level. The string must be built before the vector is moved away.
    std::string all;
    for (const std::string& name : extensions)
        all += name + " ";
    gl.SetExtensionString(all.c_str());
    gl.SetExtensions(std::move(extensions));
    // Querying extensions calls through these entry points, and the final load consults the sets,
    // so neither step can move.
    api.LoadQueryEntryPoints();
    BuildExtensionSets(Query(api, level));
    api.LoadEntryPoints(level);
}
}

TEST(GlesEntryPoints, ES2ExtensionStringSplitsAtSingleSpaces)
{
    RecordingGL gl;
    GlesApi api;
    api.LoadQueryEntryPoints();
    gl.SetExtensionString("GL_OES_a GL_OES_b");
    EXPECT_EQ(Strings(Query(api, kGlesLevelES2)), (std::vector<std::string>{"GL_OES_a", "GL_OES_b"}));
    // A doubled space and a trailing one would each produce an empty name if the pieces were not
    // filtered.
    gl.SetExtensionString("GL_OES_a  GL_OES_b ");
    EXPECT_EQ(Strings(Query(api, kGlesLevelES2)), (std::vector<std::string>{"GL_OES_a", "GL_OES_b"}));
    // A null string from the driver counts as no extensions.
    gl.SetExtensionString(nullptr);
    EXPECT_TRUE(Query(api, kGlesLevelES2).empty());
}

TEST(GlesEntryPoints, ES3ListSkipsNamesTheDriverCannotGive)
{
    RecordingGL gl;
    GlesApi api;
    api.LoadQueryEntryPoints();
    gl.SetExtensions({"GL_EXT_a", "GL_EXT_b", "GL_EXT_c"});
    // The driver returns null for index 1 of 0 to 2; the names on either side are kept in order.
    gl.SetNullExtensionAt(1);
    EXPECT_EQ(Strings(Query(api, kGlesLevelES3)), (std::vector<std::string>{"GL_EXT_a", "GL_EXT_c"}));

    // A negative count, or no glGetStringi at all, gives an empty list.
    gl.SetInteger(GL_NUM_EXTENSIONS, -4);
    EXPECT_TRUE(Query(api, kGlesLevelES3).empty());
    // Makes the count valid again, so that the empty result below can only come from the missing
    // function.
    gl.SetInteger(GL_NUM_EXTENSIONS, 3);
    gl.Hide("glGetStringi");
    // Hiding a name affects later lookups only; without this reload api would still hold the old
    // pointer.
    api.LoadQueryEntryPoints();
    EXPECT_TRUE(Query(api, kGlesLevelES3).empty());
}

TEST(GlesEntryPoints, QueryExtensionAsksTheDriverForAnExactName)
{
    RecordingGL gl;
    GlesApi api;
    api.LoadQueryEntryPoints();
    // The first name merely begins with the one asked for, so a plain substring search would
    // wrongly find it.
    gl.SetExtensions({"GL_OES_packed_depth_stencil_extended", "GL_EXT_discard_framebuffer"});
    EXPECT_FALSE(api.QueryExtension("GL_OES_packed_depth_stencil", kGlesLevelES3));
    EXPECT_TRUE(api.QueryExtension("GL_EXT_discard_framebuffer", kGlesLevelES3));
    // The same rule for the ES2 string: the last name matches with no space after it, while the
    // beginning of the first name does not.
    gl.SetExtensionString("GL_APPLE_framebuffer_multisample GL_OES_packed_depth_stencil");
    EXPECT_TRUE(api.QueryExtension("GL_OES_packed_depth_stencil", kGlesLevelES2));
    EXPECT_FALSE(api.QueryExtension("GL_APPLE_framebuffer", kGlesLevelES2));

    // From here to the end of the test the switch is on, and a name found above is now denied.
    CommandLineScope arguments({"-no-extensions"});
    EXPECT_FALSE(api.QueryExtension("GL_EXT_discard_framebuffer", kGlesLevelES3));
}

TEST(GlesEntryPoints, NoExtensionsSkipsExtensionLoadsButKeepsLevelLoads)
{
    CommandLineScope arguments({"-no-extensions"});
    RecordingGL gl;
    // With the core name gone, only the OES name could fill this entry, which makes the null at
    // the end meaningful.
    gl.Hide("glBindVertexArray");
    // All three are exported, so a name that is not looked up was skipped because of the switch
    // and not because the driver lacks it.
    for (const char* name : {"glBindVertexArrayOES", "glDebugMessageControlKHR", "glDrawBuffersEXT"})
        gl.Export(name);
    GlesApi api;
    LoadWithExtensions(api, gl, {"GL_OES_vertex_array_object", "GL_EXT_draw_buffers"}, kGlesLevelES2);
    for (int word = 0; word < kGlesExtensionWords; ++word)
        EXPECT_EQ(GetGlesExtensionWords()[word], 0u);
    EXPECT_FALSE(gl.WasLookedUp("glBindVertexArrayOES"));
    EXPECT_FALSE(gl.WasLookedUp("glDrawBuffersEXT"));
    // The debug functions are chosen by level, not by extension, so the switch leaves them alone.
    EXPECT_TRUE(gl.WasLookedUp("glDebugMessageControlKHR"));
    EXPECT_EQ(reinterpret_cast<GlesProcAddress>(api.glDebugMessageControl), gl.Address("glDebugMessageControlKHR"));
    EXPECT_EQ(api.glBindVertexArray, nullptr);
}

TEST(GlesEntryPoints, ExtensionNamesFillOnlyEmptyEntries)
{
    RecordingGL gl;
    // glBindVertexArray stays available, so its core address must survive although the OES name is
    // exported too. The two hidden entries are empty after the core load and take the OES and NV
    // names.
    gl.Hide("glGenVertexArrays");
    gl.Hide("glDrawBuffers");
    for (const char* name : {"glBindVertexArrayOES", "glGenVertexArraysOES", "glDrawBuffersNV"})
        gl.Export(name);
    GlesApi api;
    LoadWithExtensions(api, gl, {"GL_OES_vertex_array_object", "GL_NV_draw_buffers"}, kGlesLevelES2);
    EXPECT_EQ(reinterpret_cast<GlesProcAddress>(api.glBindVertexArray), gl.Address("glBindVertexArray"));
    EXPECT_EQ(reinterpret_cast<GlesProcAddress>(api.glGenVertexArrays), gl.Address("glGenVertexArraysOES"));
    EXPECT_EQ(reinterpret_cast<GlesProcAddress>(api.glDrawBuffers), gl.Address("glDrawBuffersNV"));
    // Nothing offers these: they stay null for their users to test.
    EXPECT_EQ(api.glDeleteVertexArrays, nullptr);
    EXPECT_EQ(api.glMemoryBarrier, nullptr);
}

TEST(GlesEntryPoints, MultisampledRenderbufferEXTReplacesTheCoreEntry)
{
    RecordingGL gl;
    gl.Export("glRenderbufferStorageMultisample");
    gl.Export("glRenderbufferStorageMultisampleEXT");
    gl.Export("glRenderbufferStorageMultisampleIMG");
    GlesApi api;
    // No extension is reported, yet the EXT name wins over the core one: an address from the
    // lookup is enough here.
    LoadWithExtensions(api, gl, {}, kGlesLevelES3);
    EXPECT_EQ(reinterpret_cast<GlesProcAddress>(api.glRenderbufferStorageMultisample), gl.Address("glRenderbufferStorageMultisampleEXT"));

    // Without the EXT name the core address is used, and the IMG name, still exported, does not
    // displace it.
    gl.Hide("glRenderbufferStorageMultisampleEXT");
    api.LoadEntryPoints(kGlesLevelES3);
    EXPECT_EQ(reinterpret_cast<GlesProcAddress>(api.glRenderbufferStorageMultisample), gl.Address("glRenderbufferStorageMultisample"));
}

TEST(GlesEntryPoints, ReloadingClearsEntriesWhoseNameIsGone)
{
    RecordingGL gl;
    gl.Export("glDispatchCompute");
    GlesApi api;
    LoadWithExtensions(api, gl, {}, kGlesLevelES31);
    EXPECT_NE(api.glDispatchCompute, nullptr);
    gl.Hide("glDispatchCompute");
    api.LoadEntryPoints(kGlesLevelES31);
    EXPECT_EQ(api.glMemoryBarrier, nullptr);
}

TEST(GlesEntryPoints, DebugNamesFollowTheLevel)
{
    // For each level, one spelling must be looked up and the other must not be tried at all.
    struct Row { GlesContextLevel level; const char* asked; const char* notAsked; };
    const Row rows[] = {
        {kGlesLevelES3, "glObjectLabelKHR", "glObjectLabel"},
        {kGlesLevelGL32, "glObjectLabel", "glObjectLabelKHR"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.level);
        // A new recording per row keeps the lookups of one level out of the checks for the next.
        RecordingGL gl;
        gl.Export(row.asked);
        GlesApi api;
        LoadWithExtensions(api, gl, {}, row.level);
        EXPECT_TRUE(gl.WasLookedUp(row.asked));
        EXPECT_FALSE(gl.WasLookedUp(row.notAsked));
        EXPECT_EQ(reinterpret_cast<GlesProcAddress>(api.glObjectLabel), gl.Address(row.asked));
    }
}

TEST(GlesEntryPoints, TextureViewAndBufferChooseTheirNamesByLevelAndExtension)
{
    RecordingGL gl;
    for (const char* name : {"glTextureView", "glTextureViewOES", "glTextureViewEXT", "glTexBufferEXT", "glTexBuffer"})
        gl.Export(name);
    GlesApi api;
    // Both view extensions are reported and OES is preferred to EXT. The buffer entry takes its
    // EXT name although no buffer extension is listed. The unsuffixed names are exported as well
    // but not used at ES 3.1.
    LoadWithExtensions(api, gl, {"GL_OES_texture_view", "GL_EXT_texture_view"}, kGlesLevelES31);
    EXPECT_EQ(reinterpret_cast<GlesProcAddress>(api.glTextureView), gl.Address("glTextureViewOES"));
    EXPECT_EQ(reinterpret_cast<GlesProcAddress>(api.glTexBuffer), gl.Address("glTexBufferEXT"));

    GlesApi desktop;
    // Level 10 is OpenGL 4.3, where the unsuffixed names are used even with an empty extension
    // list.
    LoadWithExtensions(desktop, gl, {}, 10);
    EXPECT_EQ(reinterpret_cast<GlesProcAddress>(desktop.glTextureView), gl.Address("glTextureView"));
    EXPECT_EQ(reinterpret_cast<GlesProcAddress>(desktop.glTexBuffer), gl.Address("glTexBuffer"));

    // The driver still exports all five names, so the nulls come from the level and the empty
    // list, not from failed lookups.
    GlesApi es3;
    LoadWithExtensions(es3, gl, {}, kGlesLevelES3);
    EXPECT_EQ(es3.glTextureView, nullptr);
    EXPECT_EQ(es3.glTexBuffer, nullptr);
}
