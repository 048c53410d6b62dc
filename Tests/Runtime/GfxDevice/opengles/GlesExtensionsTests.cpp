/*
 * Checks the tables that turn extension names into bits and context levels into versions, feature
 * masks and display names. BuildExtensionSets fills two global sets, one for names with a GL or
 * GLX prefix and one for bare web names, and the Has functions read them back. Because the sets
 * outlive a test, each test that reads them builds them first.
 */
#include <gtest/gtest.h>

#include "Runtime/GfxDevice/opengles/GlesContextLevel.h"
#include "Runtime/GfxDevice/opengles/GlesExtensions.h"
#include "Tests/Runtime/GfxDevice/opengles/CommandLineScope.h"

TEST(GlesExtensionSets, WholeNamesSetTheirBitsAndRebuildingForgetsEarlierOnes)
{
    // One list feeds both sets; each name goes to the set that knows it.
    BuildExtensionSets({"GL_AMD_vertex_shader_layer", "GLX_MESA_query_renderer", "GL_WEBGL_depth_texture", "EXT_sRGB",
        "WEBKIT_WEBGL_compressed_texture_s3tc"});
    EXPECT_TRUE(HasExtension(kGL_AMD_vertex_shader_layer));
    EXPECT_TRUE(HasExtension(kGLX_MESA_query_renderer));
    EXPECT_TRUE(HasExtension(kGL_WEBGL_depth_texture));
    EXPECT_TRUE(HasWebExtension(kEXT_sRGB));
    EXPECT_TRUE(HasWebExtension(kWEBKIT_WEBGL_compressed_texture_s3tc));
    // The bare EXT_sRGB was given, which must not set the bit of its GL_ namesake.
    EXPECT_FALSE(HasExtension(kGL_EXT_sRGB));
    // Comparing whole words also proves that no other bit in them is set. A bit index splits into
    // word index / 32 and bit index % 32: 103 is word 3, bit 7, and 144 is word 4, bit 16.
    EXPECT_EQ(GetGlesExtensionWords()[0], 1u);
    EXPECT_EQ(GetGlesExtensionWords()[3], 1u << (103 - 96));
    EXPECT_EQ(GetGlesExtensionWords()[4], 1u << (144 - 128));
    EXPECT_EQ(GetGlesWebExtensionWords()[0], (1u << 2) | (1u << 13));

    // A build replaces the sets instead of adding to them, so the bits from the first list must be
    // gone.
    BuildExtensionSets({"GL_OES_texture_npot"});
    EXPECT_FALSE(HasExtension(kGL_AMD_vertex_shader_layer));
    EXPECT_FALSE(HasWebExtension(kEXT_sRGB));
    EXPECT_TRUE(HasExtension(kGL_OES_texture_npot));
}

TEST(GlesExtensionSets, PrefixesLongerNamesAndTheWrongSetMatchNothing)
{
    // A "GL_" name never matches the web set, a bare name never the GL set.
    BuildExtensionSets({"GL_EXT_sRGB_write_control_v2", "GL_EXT_sRG", "GL_EXT_texture_sRGB_decode", "EXT_texture_rg", "GL_ANGLE_instanced_arrays"});
    EXPECT_FALSE(HasExtension(kGL_EXT_sRGB_write_control));
    EXPECT_FALSE(HasExtension(kGL_EXT_sRGB));
    EXPECT_FALSE(HasExtension(kGL_EXT_texture_rg));
    EXPECT_FALSE(HasWebExtension(kANGLE_instanced_arrays));
    // The one exact name in the list still matches, so the misses above are not due to an empty
    // set.
    EXPECT_TRUE(HasExtension(kGL_EXT_texture_sRGB_decode));
    EXPECT_EQ(std::string(GetGlesExtensionName(kGL_KHR_debug)), "GL_KHR_debug");
    EXPECT_EQ(std::string(GetGlesWebExtensionName(kWEBGL_draw_buffers)), "WEBGL_draw_buffers");
    // Leaves the global sets empty for whatever runs next.
    BuildExtensionSets({});
}

TEST(GlesExtensionSets, JoinPutsOneSpaceBeforeEveryName)
{
    // The separator leads each name, so the result starts with a space and has none at the end.
    EXPECT_EQ(JoinExtensions({"GL_A", "GL_B"}), " GL_A GL_B");
    EXPECT_EQ(JoinExtensions({}), "");
}

TEST(GlesContextLevels, VersionTableAndNames)
{
    struct Row { GlesContextLevel level; int major; int minor; uint32_t mask; const char* name; };
    // The rows are written as plain numbers, so renumbering a level or changing a mask shows up
    // here. Levels 3 and 4 share version and mask and differ only in name.
    const Row rows[] = {
        {1, 2, 0, 0xE3, " <OpenGL ES 2.0>"}, {2, 3, 0, 0xEEB, " <OpenGL ES 3.0>"},
        {3, 3, 1, 0x10CEEB, " <OpenGL ES 3.1>"}, {4, 3, 1, 0x10CEEB, " <OpenGL ES 3.1 AEP>"},
        {5, 3, 2, 0x1EFF, " <OpenGL 3.2>"}, {6, 3, 3, 0x1EFF, " <OpenGL 3.3>"}, {7, 4, 0, 0x1EFF, " <OpenGL 4.0>"},
        {8, 4, 1, 0x133EFF, " <OpenGL 4.1>"}, {9, 4, 2, 0x133EFF, " <OpenGL 4.2>"},
        {10, 4, 3, 0x13FEFF, " <OpenGL 4.3>"}, {11, 4, 4, 0x13FEFF, " <OpenGL 4.4>"}, {12, 4, 5, 0x13FEFF, " <OpenGL 4.5>"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.level);
        const GlesLevelVersion version = GetLevelVersion(row.level);
        EXPECT_EQ(version.major, row.major);
        EXPECT_EQ(version.minor, row.minor);
        EXPECT_EQ(version.featureMask, row.mask);
        EXPECT_STREQ(GetGlesContextLevelName(row.level), row.name);
    }
    // Level 0 has a generic name without a version.
    EXPECT_STREQ(GetGlesContextLevelName(0), " <OpenGL>");
    // Levels beyond either end of the table give zeros: 13 is one past the last, -1 is below the
    // first.
    EXPECT_EQ(GetLevelVersion(13).major, 0);
    EXPECT_EQ(GetLevelVersion(-1).featureMask, 0u);
}

TEST(GlesContextLevels, ForceClampedMarksNamesOfLevelsOneToTwelve)
{
    // Must be alive while the names are fetched. The mark goes inside the angle brackets, and
    // level 0 stays unmarked.
    CommandLineScope arguments({"-force-clamped"});
    EXPECT_STREQ(GetGlesContextLevelName(1), " <OpenGL ES 2.0 (no extensions)>");
    EXPECT_STREQ(GetGlesContextLevelName(4), " <OpenGL ES 3.1 AEP (no extensions)>");
    EXPECT_STREQ(GetGlesContextLevelName(12), " <OpenGL 4.5 (no extensions)>");
    EXPECT_STREQ(GetGlesContextLevelName(0), " <OpenGL>");
}
