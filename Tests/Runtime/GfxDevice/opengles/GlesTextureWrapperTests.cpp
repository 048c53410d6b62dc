/*
 * Covers texture storage, uploads, sampler parameters, deletion and the binding of textures and
 * samplers to units. Part of the behaviour is baked into a format table, so a test that changes
 * the storage capability has to call Rebuild before it acts. The wrapper binds a texture to work
 * on it and then restores the unit's own binding, which is why the expected lists are framed by
 * binds. The last tests go through SetTextureUnit, which keeps its record in a GlesDeviceState on
 * top of the wrapper.
 */
#include <gtest/gtest.h>

#include "Runtime/GfxDevice/opengles/GlesDeviceState.h"
#include "Runtime/GfxDevice/opengles/GlesTextures.h"
#include "Tests/Runtime/GfxDevice/opengles/GlesApiFixture.h"

namespace
{
using Calls = std::vector<std::string>;

struct GlesTextureFixture : GlesApiFixture
{
    // Rebuilds the format table after a test changes the capabilities it depends on.
    void Rebuild() { api.BuildTranslation(caps, caps.gles.level); }
    std::vector<std::string> CallsStartingWith(const std::string& prefix) const
    {
        std::vector<std::string> out;
        // Searching backwards from position 0 can match only at the start, so a prefix found later
        // in a call does not count.
        for (const std::string& call : gl.Calls())
            if (call.rfind(prefix, 0) == 0)
                out.push_back(call);
        return out;
    }
};
}

TEST_F(GlesTextureFixture, StorageLevelsStopAtOneBlock)
{
    // The returned level count and the allocated one are separate columns because they can differ.
    // For 4x4 blocks the usable levels are 256, 128, 64, 32, 16, 8 and 4, which makes 7. With a
    // maximum level available all 9 are allocated and 7 is still returned.
    struct Case
    {
        int format;
        int mips;
        bool hasTextureMaxLevel;
        int expectedReturn;
        std::string expectedStorage;
    };
    // 0x93B0 is ASTC 4x4 (4x4 blocks: no level below 4 texels); 0x93B7 is ASTC 12x12.
    const Case cases[] = {
        {130, 9, false, 7, "glTexStorage2D(0x0DE1, 7, 0x93B0, 256, 256)"},
        {130, 9, true, 7, "glTexStorage2D(0x0DE1, 9, 0x93B0, 256, 256)"},
        {130, 1, false, 1, "glTexStorage2D(0x0DE1, 1, 0x93B0, 256, 256)"},
        {140, 9, false, 6, "glTexStorage2D(0x0DE1, 6, 0x93BD, 256, 256)"},
        {8, 9, false, 9, "glTexStorage2D(0x0DE1, 9, 0x8058, 256, 256)"},
    };
    caps.gles.hasTextureStorage = true;
    Rebuild();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.expectedStorage);
        // No rebuild follows, so this capability has to be read at the time of the call and not
        // from the table.
        caps.gles.hasTextureMaxLevel = c.hasTextureMaxLevel;
        gl.ClearCalls();
        EXPECT_EQ(api.AllocateStorage(5, GL_TEXTURE_2D, c.format, c.mips, 1, 256, 256, 1), c.expectedReturn);
        EXPECT_EQ(CallsStartingWith("glTexStorage"), Calls{c.expectedStorage});
        EXPECT_EQ(gl.CountCalls("glGenerateMipmap"), 0u);
    }
}

TEST_F(GlesTextureFixture, MutableStorageSpecifiesLevelZeroThenGeneratesTheChain)
{
    caps.gles.hasTextureStorage = false;
    caps.gles.hasTextureBaseLevel = true;
    caps.hasMipMaxLevel = true;
    Rebuild();
    // Gives the unit a binding of its own, so that the restoring bind at the end can be told from
    // a bind of 0.
    api.BindTextureOnUnit(0, GL_TEXTURE_2D, 3);
    gl.ClearCalls();
    EXPECT_EQ(api.AllocateStorage(7, GL_TEXTURE_2D, 8, 5, 1, 16, 16, 1), 5);
    // The five levels are 16, 8, 4, 2 and 1, so the maximum level is 5 - 1 = 4. Only level 0 is
    // specified by glTexImage2D, and generating the mipmaps defines the rest.
    const Calls expected = {
        "glBindTexture(0x0DE1, 7)",
        "glTexParameteri(0x0DE1, 0x2801, 0x2700)",
        "glTexParameteri(0x0DE1, 0x2800, 0x2600)",
        "glTexParameteri(0x0DE1, 0x813C, 0x0000)",
        "glTexParameteri(0x0DE1, 0x813D, 0x0004)",
        "glTexImage2D(0x0DE1, 0, 0x8058, 16, 16, 0, 0x1908, 0x1401, null)",
        "glGenerateMipmap(0x0DE1)",
        // The unit's own binding comes back.
        "glBindTexture(0x0DE1, 3)",
    };
    EXPECT_EQ(gl.Calls(), expected);

    // A cube gets all six faces.
    gl.ClearCalls();
    api.AllocateStorage(8, GL_TEXTURE_CUBE_MAP, 8, 1, 1, 4, 4, 1);
    // The shortened prefix covers the face targets 0x8515 to 0x851A. With a single level there is
    // no chain to generate.
    EXPECT_EQ(gl.CountCalls("glTexImage2D(0x851"), 6u);
    EXPECT_EQ(gl.CountCalls("glGenerateMipmap"), 0u);
}

TEST_F(GlesTextureFixture, ImmutableTexturesAreNotReallocated)
{
    caps.gles.hasTextureStorage = true;
    Rebuild();
    // The scripted answer says that the texture already has immutable storage, and GL rejects a
    // second allocation of it. The level count is still returned, and the parameters are left
    // alone too.
    gl.SetInteger(GL_TEXTURE_IMMUTABLE_FORMAT, 1);
    EXPECT_EQ(api.AllocateStorage(5, GL_TEXTURE_2D, 8, 3, 1, 8, 8, 1), 3);
    EXPECT_EQ(gl.CountCalls("glTexStorage"), 0u);
    EXPECT_EQ(gl.CountCalls("glTexParameteri"), 0u);
}

TEST_F(GlesTextureFixture, UploadsPickTheCallByStorageKindAndTarget)
{
    struct Case
    {
        bool immutable;
        GLenum target;
        int format;
        int slice;
        std::string expected;
    };
    // A cube slice selects the face target, as in 0x8515 + 3 = 0x8518, and an array slice becomes
    // the z offset. The last row stays with a sub-image call even for mutable storage, because
    // specifying the level again for one layer would replace the whole array level.
    const Case cases[] = {
        {true, GL_TEXTURE_2D, 8, 0, "glTexSubImage2D(0x0DE1, 2, 0, 0, 4, 4, 0x1908, 0x1401, data)"},
        {true, GL_TEXTURE_CUBE_MAP, 8, 3, "glTexSubImage2D(0x8518, 2, 0, 0, 4, 4, 0x1908, 0x1401, data)"},
        {true, GL_TEXTURE_2D_ARRAY, 8, 5, "glTexSubImage3D(0x8C1A, 2, 0, 0, 5, 4, 4, 1, 0x1908, 0x1401, data)"},
        {true, GL_TEXTURE_2D, 130, 0, "glCompressedTexSubImage2D(0x0DE1, 2, 0, 0, 4, 4, 0x93B0, 16, data)"},
        {false, GL_TEXTURE_2D, 8, 0, "glTexImage2D(0x0DE1, 2, 0x8058, 4, 4, 0, 0x1908, 0x1401, data)"},
        {false, GL_TEXTURE_CUBE_MAP, 130, 1, "glCompressedTexImage2D(0x8516, 2, 0x93B0, 4, 4, 0, 16, data)"},
        {false, GL_TEXTURE_2D_ARRAY, 8, 2, "glTexSubImage3D(0x8C1A, 2, 0, 0, 2, 4, 4, 1, 0x1908, 0x1401, data)"},
    };
    const unsigned char pixels[64] = {};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.expected);
        caps.gles.hasTextureStorage = c.immutable;
        Rebuild();
        gl.ClearCalls();
        api.UploadLevel(9, c.target, c.slice, c.format, 2, 4, 4, 1, 16, pixels);
        // The three calls are the bind, the upload and the restoring bind. It has to be an
        // assertion because the next line reads index 1.
        ASSERT_EQ(gl.Calls().size(), 3u);
        EXPECT_EQ(gl.Calls()[1], c.expected);
    }
}

TEST_F(GlesTextureFixture, SamplerStateFollowsTheTables)
{
    caps.hasMirrorOnceWrap = false;
    caps.has3DTextures = true;
    caps.hasAnisotropicFiltering = true;
    caps.maxAnisotropy = 4;
    // This and the sRGB decode capability are off, so the expected list has no call for either.
    caps.hasMipLevelBias = false;
    caps.hasShadowCompare = true;
    caps.gles.hasSRGBDecode = false;
    GlesSamplerSettings sampler;
    sampler.filter = 2; // trilinear, but the texture has no mips
    sampler.wrapU = 3;  // mirror once without support: mirror
    sampler.wrapV = 1;
    sampler.wrapW = 0;
    // The request for 9 is limited to the maximum of 4 set above.
    sampler.anisoLevel = 9;
    sampler.compareMode = 0;
    api.ApplySamplerState(GL_TEXTURE_2D, sampler, true);
    // The third wrap mode (0x8072) is sent even for a 2D target, since 3D textures are supported.
    // Trilinear falls back to plain linear (0x2601) for both filters.
    const Calls expected = {
        "glTexParameteri(0x0DE1, 0x2802, 0x8370)", "glTexParameteri(0x0DE1, 0x2803, 0x812F)", "glTexParameteri(0x0DE1, 0x8072, 0x2901)",
        "glTexParameteri(0x0DE1, 0x2800, 0x2601)", "glTexParameteri(0x0DE1, 0x2801, 0x2601)", "glTexParameterf(0x0DE1, 0x84FE, 4)",
        "glTexParameteri(0x0DE1, 0x884C, 0x884E)", "glTexParameteri(0x0DE1, 0x884D, 0x0203)",
    };
    EXPECT_EQ(gl.Calls(), expected);

    struct FilterCase
    {
        int filter;
        bool hasMips;
        bool external;
        GLenum min;
    };
    // The last row has mips and asks for trilinear, yet gets plain linear: external textures
    // accept no mipmap filters.
    const FilterCase filters[] = {
        {0, true, false, GL_NEAREST_MIPMAP_NEAREST}, {1, true, false, GL_LINEAR_MIPMAP_NEAREST}, {2, true, false, GL_LINEAR_MIPMAP_LINEAR},
        {0, false, false, GL_NEAREST},               {2, false, false, GL_LINEAR},               {2, true, true, GL_LINEAR},
    };
    for (const FilterCase& f : filters)
        EXPECT_EQ(TranslateMinFilter(f.filter, f.hasMips, f.external), f.min) << f.filter << f.hasMips << f.external;
    // With support the mode keeps its own enum, in contrast to the mirror fallback (0x8370) above.
    EXPECT_EQ(TranslateWrapMode(3, true), static_cast<GLenum>(GL_MIRROR_CLAMP_TO_EDGE_EXT));

    // Multisampled textures take no sampler state.
    gl.ClearCalls();
    // GL raises an error for sampler parameters on a multisample target, so the wrapper returns
    // before any call.
    api.ApplySamplerState(GL_TEXTURE_2D_MULTISAMPLE, sampler, true);
    EXPECT_TRUE(gl.Calls().empty());
}

TEST_F(GlesTextureFixture, DeletingATextureUnbindsItFromEveryUnit)
{
    // The same name sits on two units under two targets, and unit 2 is left active with another
    // texture. This shows whether the search covers units and targets and whether the active unit
    // comes back.
    api.BindTextureOnUnit(1, GL_TEXTURE_2D, 6);
    api.BindTextureOnUnit(3, GL_TEXTURE_CUBE_MAP, 6);
    api.BindTextureOnUnit(2, GL_TEXTURE_2D, 4);
    gl.ClearCalls();
    GLuint name = 6;
    api.DeleteTexture(name);
    // Unit 2 is made active again before the delete, and its texture 4 is not touched. The shadow
    // must forget name 6 because GL may hand it out again, and a later bind would then be dropped
    // as a repeat.
    const Calls expected = {
        "glActiveTexture(0x84C1)", "glBindTexture(0x0DE1, 0)", "glActiveTexture(0x84C3)", "glBindTexture(0x8513, 0)",
        "glActiveTexture(0x84C2)", "glDeleteTextures(1, 6)",
    };
    EXPECT_EQ(gl.Calls(), expected);
    EXPECT_EQ(name, ~0u);
    gl.ClearCalls();
    // The handle is now ~0u. Deleting that, or 0, is ignored, so a second delete is harmless.
    api.DeleteTexture(name);
    GLuint zero = 0;
    api.DeleteTexture(zero);
    EXPECT_TRUE(gl.Calls().empty());
}

namespace
{
struct GlesTextureUnitFixture : GlesTextureFixture
{
    GlesTextureUnitFixture()
    {
        // The state only points at the wrapper. The wrapper belongs to the base fixture, so it is
        // built before the state and destroyed after it.
        state.api = &api;
        caps.maxTextureUnits = 8;
    }
    GlesDeviceState state;
};
}

TEST_F(GlesTextureUnitFixture, AnInvalidUnitIsRefusedWithoutAGLCall)
{
    orvan::test::LogCapture log;
    // The arguments after the state are texture, target, unit and sampler key. With 8 units the
    // valid range is 0 to 7, so 8 is the first one refused.
    SetTextureUnit(state, 5, GL_TEXTURE_2D, 8, kGlesNoSamplerKey);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"OpenGL Error: Invalid texture unit!"});
    EXPECT_TRUE(gl.Calls().empty());
}

TEST_F(GlesTextureUnitFixture, UnitsBindOnceAndSamplersAreCachedByKey)
{
    caps.shaderCaps |= 0x4000u;
    const uint32_t key = MakeGlesSamplerKey(1, 1, 0, 0);
    SetTextureUnit(state, 5, GL_TEXTURE_2D, 2, key);
    SetTextureUnit(state, 5, GL_TEXTURE_2D, 2, key);
    SetTextureUnit(state, 6, GL_TEXTURE_2D, 3, key);
    // Three requests share one key and so one sampler object. The second request changes nothing,
    // which leaves one sampler bind and one texture bind each for units 2 and 3.
    EXPECT_EQ(gl.CountCalls("glGenSamplers"), 1u);
    EXPECT_EQ(gl.CountCalls("glBindSampler("), 2u);
    EXPECT_EQ(gl.CountCalls("glBindTexture("), 2u);
    // The highest unit used is 3, so the count is 3 + 1 = 4, although units 0 and 1 were not set.
    EXPECT_EQ(state.unitsInUse, 4u);

    // "No sampler" binds sampler 0 and lets the texture's own parameters apply.
    gl.ClearCalls();
    SetTextureUnit(state, 6, GL_TEXTURE_2D, 3, 0xFFFFFFFFu);
    // Texture 6 is already on unit 3, so only the sampler changes.
    EXPECT_EQ(gl.Calls(), Calls{"glBindSampler(3, 0)"});

    // Without the compute feature no sampler object is ever bound.
    caps.shaderCaps &= ~0x4000u;
    gl.ClearCalls();
    SetTextureUnit(state, 7, GL_TEXTURE_2D, 4, key);
    EXPECT_EQ(gl.CountCalls("glBindSampler("), 0u);
    EXPECT_EQ(gl.CountCalls("glBindTexture("), 1u);
}
