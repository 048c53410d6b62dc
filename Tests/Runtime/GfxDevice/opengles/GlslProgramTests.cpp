/*
 * Exercises a GLSL program from its combined source text to the uniform calls of a draw.
 * Constructing the program splits and compiles the stages, binds attributes, links and reflects
 * the uniforms into the fixture's parameter set, so capabilities and scripted GL answers have to
 * be set before that point. Afterwards ApplyValueGroup decodes a packed stream into the uniform
 * cache, and PrepareDraw sends what changed. The fake GL records its calls as text, and the tests
 * clear that record between steps so that each check sees just the calls of the step it is about.
 * Other tests call the text helpers and the vertex attribute functions directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/BuiltinParamNames.h"
#include "Runtime/GfxDevice/GfxDeviceServices.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Tests/Support/GfxDevice/PackedValueStream.h"
#include "Tests/Support/GfxDevice/PropertyNameTable.h"
#include "Tests/Support/GLES/GlslTestSources.h"
#include "Runtime/GfxDevice/opengles/GlslProgramSource.h"
#include "Runtime/GfxDevice/opengles/GlslVertexAttributes.h"
#include "Tests/Runtime/GfxDevice/opengles/GfxDeviceGLESFixture.h"
#include "Tests/Runtime/GfxDevice/opengles/GlesApiFixture.h"

using orvan::test::LogCapture;
using orvan::test::ScriptedUniform;

using orvan::test::AppendPackedFloats;
using orvan::test::AppendPackedWord;

namespace
{
using Calls = std::vector<std::string>;

using orvan::test::ScopedPropertyNames;
std::string NameOf(int32_t name) { return ScopedPropertyNames::Text(name); }

const std::string kInstancingName = "ORVAN_RUNTIME_INSTANCING_ARRAY_SIZE";

const std::string kTwoStageSource = orvan::test::kTwoStageGlslSource;

// Holds the outputs that a program fills in through its creation record, so tests can inspect them
// after construction.
struct GlslProgramFixture : GlesApiFixture
{
    GlslProgramFixture()
    {
        // These are starting values. A test that needs another limit overwrites it before it
        // constructs the program or calls the function under test.
        caps.gles.maxVertexAttribs = 15;
        caps.gles.hasUniformBuffer = false;
        caps.maxTextureUnits = 8;
        caps.gles.instancingArraySizeValue = 2;
    }

    // The returned record points at the fixture's own members, so the reflected parameters outlive
    // the record. Programs created one after another in a test share the same set.
    GlslProgramCreation Creation()
    {
        GlslProgramCreation creation;
        creation.shaderName = "Test/Shader";
        creation.parameters = &parameters;
        creation.propertyNames = &names;
        return creation;
    }

    ScopedPropertyNames propertyNames;
    ProgramParameterSet parameters;
    std::vector<int32_t> names;
};
}

TEST(GlslProgramSource, StagesAreSplitAroundTheSharedTextAndTrimmed)
{
    // The version line stands outside the stage blocks and must be the first line of each compiled
    // shader, so it is copied in front of both stages.
    const GlslStageSources stages = SplitGlslStages(kTwoStageSource);
    EXPECT_EQ(stages.text[kGlslStageVertex], "#version 300 es\n\nin vec4 in_POSITION0; in vec2 in_TEXCOORD0;\nvoid main() { gl_Position = in_POSITION0; }");
    EXPECT_EQ(stages.text[kGlslStageFragment], "#version 300 es\n\nout vec4 colour; void main() { colour = vec4(1.0); }");
    // A stage without a block stays empty instead of receiving the shared text, so it can be told
    // apart from a stage that has code.
    for (int stage : {kGlslStageGeometry, kGlslStageHull, kGlslStageDomain})
        EXPECT_EQ(stages.text[stage], "");
}

TEST(GlslProgramSource, OnlyTheThirdAndLaterInstancingNamesArePatchedInPlace)
{
    // The name occurs four times: in #ifndef, in #define and in the two array sizes. The first two
    // form the guard and must keep the name, which leaves two positions to patch.
    const std::string text = "#ifndef " + kInstancingName + "\n#define " + kInstancingName + " 2\n#endif\nuniform vec4 a[" + kInstancingName +
                             "]; uniform vec4 b[" + kInstancingName + "];";
    bool mentioned = false;
    const std::vector<size_t> positions = FindInstancingPatchPositions(text, &mentioned);
    EXPECT_TRUE(mentioned);
    ASSERT_EQ(positions.size(), 2u);
    std::string patched = text;
    // The name is 35 characters long, so 128 is written as 3 digits and 32 spaces. Keeping the
    // length equal means that the positions found earlier still hold, both for the second array
    // and for a later patch.
    WriteInstancingArraySize(patched, positions, 128);
    EXPECT_EQ(patched.size(), text.size());
    const std::string padded = "128" + std::string(32, ' ');
    EXPECT_EQ(patched, "#ifndef " + kInstancingName + "\n#define " + kInstancingName + " 2\n#endif\nuniform vec4 a[" + padded + "]; uniform vec4 b[" +
                           padded + "];");

    // The flag is still true from the first call, so this also shows that the function writes
    // false and does not merely leave the flag alone.
    FindInstancingPatchPositions("void main() {}", &mentioned);
    EXPECT_FALSE(mentioned);
}

TEST(GlslProgramSource, FragmentPatchesAndClipDistances)
{
    const std::string fragment = "#ifdef GL_FRAGMENT_PRECISION_HIGH\n#define ORVAN_DYNAMIC_INDEX_ES2 0\n";
    // The replacement is padded to the 33 characters of the original directive: 5 for #if 1 and 28
    // spaces. The first flag makes the high precision branch unconditional, and the second turns
    // the dynamic index define from 0 to 1.
    EXPECT_EQ(PatchFragmentSource(fragment, true, false), "#if 1" + std::string(28, ' ') + "\n#define ORVAN_DYNAMIC_INDEX_ES2 0\n");
    EXPECT_EQ(PatchFragmentSource(fragment, false, true), "#ifdef GL_FRAGMENT_PRECISION_HIGH\n#define ORVAN_DYNAMIC_INDEX_ES2 1\n");
    // The numbers after the marker are mask values, not bit positions: 1 | 4 gives 5.
    EXPECT_EQ(ReadClipDistanceMask("Pelcor_ClipDistances_1 x Pelcor_ClipDistances_4"), 5u);
    EXPECT_EQ(ReadClipDistanceMask("nothing"), 0u);
}

TEST_F(GlslProgramFixture, AttributesAreBoundInTableOrderToConsecutiveLocations)
{
    uint32_t mask = 0;
    // The declarations stand in the opposite order to the expected bindings, so the locations can
    // only come from the name table and not from the text.
    const std::string vertex = "in vec2 in_TEXCOORD1; in vec4 in_COLOR0; in vec4 _glesVertex;";
    EXPECT_TRUE(BindGlslAttributes(api, 9, vertex, 15, &mask));
    EXPECT_EQ(Matching(gl.Calls(), {"glBindAttribLocation"}),
              (Calls{"glBindAttribLocation(9, 0, _glesVertex)", "glBindAttribLocation(9, 1, in_COLOR0)", "glBindAttribLocation(9, 2, in_TEXCOORD1)"}));
    // The mask is indexed by channel and not by location: locations 0, 1 and 2 belong to channels
    // 0, 3 and 5, which gives 1 + 8 + 32 = 41.
    EXPECT_EQ(mask, (1u << 0) | (1u << 3) | (1u << 5));

    // Sixteen names on a fifteen-attribute GPU.
    std::string many;
    for (int i = 0; i < 16; ++i)
        many += std::string(kGlslAttributeNames[i].name) + ";";
    LogCapture log;
    mask = 0;
    EXPECT_FALSE(BindGlslAttributes(api, 9, many, 15, &mask));
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Shader uses too many vertex attributes for this platform (max is 15)"});
}

TEST_F(GlslProgramFixture, CreationCompilesBindsLinksAndDetachesInOrder)
{
    gl.SetInteger(GL_ACTIVE_UNIFORMS, 0);
    GlslProgramCreation creation = Creation();
    GlslGpuProgramGLES program(api, kTwoStageSource, creation);
    EXPECT_TRUE(program.IsUsable());
    // Channels 0 and 4 are the position and the first texture coordinate, the two inputs that the
    // vertex stage declares.
    EXPECT_EQ(creation.channelMask, (1u << 0) | (1u << 4));
    // The order matters to GL. An attribute binding takes effect only at the next link, and a
    // deleted shader lives on while it is attached, so detaching comes before deletion. The
    // program is made current last because glUniform calls act on the current program.
    const Calls expected = {
        "glCreateShader(0x8B31) = 1",
        "glCompileShader(1)",
        "glCreateShader(0x8B30) = 2",
        "glCompileShader(2)",
        "glAttachShader(3, 1)",
        "glAttachShader(3, 2)",
        "glBindAttribLocation(3, 0, in_POSITION0)",
        "glBindAttribLocation(3, 1, in_TEXCOORD0)",
        "glLinkProgram(3)",
        "glDetachShader(3, 1)",
        "glDetachShader(3, 2)",
        "glDeleteShader(1)",
        "glDeleteShader(2)",
        "glUseProgram(3)",
    };
    EXPECT_EQ(Matching(gl.Calls(), {"glCreateShader", "glCompileShader", "glAttachShader", "glBindAttribLocation", "glLinkProgram", "glDetachShader", "glDeleteShader",
                                    "glUseProgram"}),
              expected);
}

TEST_F(GlslProgramFixture, AFailedLinkLeavesTheProgramUnsupportedWithNoVariants)
{
    gl.SetInteger(GL_LINK_STATUS, GL_FALSE);
    // The capture has to exist before the program, since the messages are written during
    // construction.
    LogCapture log;
    GlslProgramCreation creation = Creation();
    GlslGpuProgramGLES program(api, kTwoStageSource, creation);
    EXPECT_FALSE(program.IsUsable());
    // A failed link leaves no variant behind, unlike the texture limit case below, where the link
    // succeeds and its variant is kept.
    EXPECT_TRUE(program.Variants().empty());
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"-------- GLSL link failed, no info log provided."});
    EXPECT_NE(log.ConsoleText().find("Note: Creation of internal variant of shader 'Test/Shader' failed.\n"), std::string::npos);
}

TEST_F(GlslProgramFixture, AnEmptySourceIsSupportedAndDoesNothing)
{
    GlslProgramCreation creation = Creation();
    GlslGpuProgramGLES program(api, "", creation);
    EXPECT_TRUE(program.IsUsable());
    program.PrepareDraw(1, 0);
    // The record was not cleared after construction, so this covers the constructor as well as the
    // draw.
    EXPECT_TRUE(gl.Calls().empty());
}

TEST_F(GlslProgramFixture, ReflectionDecodesArraysVectorizedMatricesAndSamplers)
{
    // Each entry gives name, array size, type and location. The eight vec4 rows of the bones make
    // two 4x4 matrices. _Bad has four elements but no [0] suffix, and the three faulty matrices
    // have a row count of 5, a missing second dimension and a float type in place of vec4.
    gl.SetUniforms({
        {"_Color", 1, GL_FLOAT_VEC4, 3},
        {"gl_DepthRange.near", 1, GL_FLOAT, 9},
        {"pelcor_mtx4x4_Bones[0]", 8, GL_FLOAT_VEC4, 4},
        {"_Weights[0]", 4, GL_FLOAT, 5},
        {"_Bad", 4, GL_FLOAT, 6},
        {"pelcor_mtx5x4_Wrong", 4, GL_FLOAT_VEC4, 10},
        {"pelcor_mtx4", 4, GL_FLOAT_VEC4, 11},
        {"pelcor_mtx4x4_Float", 4, GL_FLOAT, 12},
        {"_MainTex", 1, GL_SAMPLER_2D, 7},
        {"pelcor_zcmp_Shadow", 1, GL_SAMPLER_2D_SHADOW, 2},
        {"_Cube", 1, GL_SAMPLER_CUBE, 0},
    });
    LogCapture log;
    GlslProgramCreation creation = Creation();
    GlslGpuProgramGLES program(api, kTwoStageSource, creation);
    // Errors come out in the order of the uniform list, and a rejected uniform does not stop the
    // rest from being read. The gl_ built-in is skipped without a message.
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"GLSL: unsupported array parameter '_Bad'", "GLSL: Invalid matrix dimensions in shader!",
                                  "GLSL: Invalid matrix dimensions in shader!", "GLSL: Invalid type in pelcor vectorized matrix"}));

    // An arraySize of 0 means that the uniform is not an array, and index holds the GL location.
    struct Expected
    {
        const char* name;
        int32_t location;
        int32_t arraySize;
        int rows;
        int columns;
    };
    // The values end up ordered by size, not as reported: one float, then four, then sixteen.
    // _Weights therefore precedes _Color although GL listed it later. Packed streams address
    // values by this position.
    const Expected expected[] = {{"_Weights", 5, 4, 1, 1}, {"_Color", 3, 0, 1, 4}, {"_Bones", 4, 2, 4, 4}};
    ASSERT_EQ(parameters.values.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(NameOf(parameters.values[i].name), expected[i].name);
        EXPECT_EQ(parameters.values[i].index, expected[i].location);
        EXPECT_EQ(parameters.values[i].arraySize, expected[i].arraySize);
        EXPECT_EQ(parameters.values[i].rows, expected[i].rows);
        EXPECT_EQ(parameters.values[i].columns, expected[i].columns);
    }
    ASSERT_EQ(parameters.textures.size(), 3u);
    // The pelcor_zcmp_ prefix is dropped, so the shadow texture is known by its plain name.
    EXPECT_EQ(NameOf(parameters.textures[1].name), "_Shadow");
    for (int unit = 0; unit < 3; ++unit)
        EXPECT_EQ(parameters.textures[unit].index, unit);
    // Units are handed out in the order in which GL lists the samplers, whatever their locations:
    // locations 7, 2 and 0 receive units 0, 1 and 2. Location 0 is valid and must not be taken for
    // a missing uniform.
    EXPECT_EQ(Matching(gl.Calls(), {"glUniform1i"}), (Calls{"glUniform1i(7, 0)", "glUniform1i(2, 1)", "glUniform1i(0, 2)"}));
    // Entry 2 is _Bones. GL rejects glUniformMatrix calls on a uniform declared as vec4 rows, so
    // the cache has to remember how the matrix was declared.
    EXPECT_EQ(program.UniformCache().Entries()[2].vectorized, true);
}

TEST_F(GlslProgramFixture, TooManyTexturesMarkTheLinkedProgramUnsupported)
{
    // One unit for two samplers. The link itself works, so the failure comes from the count made
    // during reflection.
    caps.maxTextureUnits = 1;
    gl.SetUniforms({{"_A", 1, GL_SAMPLER_2D, 0}, {"_B", 1, GL_SAMPLER_2D, 1}});
    LogCapture log;
    GlslProgramCreation creation = Creation();
    GlslGpuProgramGLES program(api, kTwoStageSource, creation);
    EXPECT_FALSE(program.IsUsable());
    EXPECT_EQ(program.Variants().size(), 1u);
    EXPECT_NE(log.ConsoleText().find("Warning: Shader 'Test/Shader' exceeds the number of texture image units, marking as unsupported.\n"), std::string::npos);
}

TEST_F(GlslProgramFixture, TheUniformCacheSendsOnlyChangedValues)
{
    gl.SetUniforms({{"_Scale", 1, GL_FLOAT, 4}, {"_Count", 1, GL_INT, 6}, {"_Color", 1, GL_FLOAT_VEC3, 5}, {"_World", 1, GL_FLOAT_MAT4, 8}});
    GlslProgramCreation creation = Creation();
    GlslGpuProgramGLES program(api, kTwoStageSource, creation);
    ASSERT_EQ(parameters.floatCount, 2u);  // _Scale and _Count, then _Color, then _World

    // Builds a value group. Each header word holds the element count in its upper 16 bits and the
    // parameter index in its lower 16, so (1 << 16) | 2 is one element for parameter 2. The floats
    // follow, and an end word closes the group.
    auto stream = [&](float scale, float red) {
        std::vector<uint8_t> bytes;
        // _Scale and _Count are both single values and their relative order is not fixed here, so
        // the index is looked up by name.
        const int scaleIndex = NameOf(parameters.values[0].name) == "_Scale" ? 0 : 1;
        AppendPackedWord(bytes, (1u << 16) | static_cast<uint32_t>(scaleIndex));
        AppendPackedFloats(bytes, {scale});
        AppendPackedWord(bytes, (1u << 16) | static_cast<uint32_t>(1 - scaleIndex));
        // The stream carries floats even for an integer uniform. The upload below shows 7, so the
        // fraction is cut off and not rounded.
        AppendPackedFloats(bytes, {7.9f});
        AppendPackedWord(bytes, (1u << 16) | 2u);
        // A vector takes four floats in the stream whatever its declared size. The 99 is padding
        // for the vec3 and must not show up in the upload.
        AppendPackedFloats(bytes, {red, 0.5f, 0.25f, 99.0f});
        AppendPackedWord(bytes, (1u << 16) | 3u);
        AppendPackedFloats(bytes, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
        AppendPackedWord(bytes, kPackedGroupEnd);
        return bytes;
    };
    const Calls uploads = {"glUniform1fv", "glUniform1iv", "glUniform3fv", "glUniformMatrix4fv"};

    std::vector<uint8_t> first = stream(2.0f, 1.0f);
    // On success the returned pointer stands just past the end word, so a caller can go on reading
    // from there.
    EXPECT_EQ(program.ApplyValueGroup(1, parameters, first.data(), first.data() + first.size()), first.data() + first.size());
    gl.ClearCalls();
    program.PrepareDraw(2, 0);
    EXPECT_EQ(Matching(gl.Calls(), uploads), (Calls{"glUniform1fv(4, 1, 2)", "glUniform1iv(6, 1, 7)", "glUniform3fv(5, 1, 1, 0.5, 0.25)",
                                                     "glUniformMatrix4fv(8, 1, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1)"}));

    // The same values again: nothing is sent.
    program.ApplyValueGroup(2, parameters, first.data(), first.data() + first.size());
    gl.ClearCalls();
    program.PrepareDraw(3, 0);
    EXPECT_TRUE(Matching(gl.Calls(), uploads).empty());

    // One component changes: only that value goes out.
    std::vector<uint8_t> second = stream(2.0f, 0.75f);
    program.ApplyValueGroup(3, parameters, second.data(), second.data() + second.size());
    gl.ClearCalls();
    program.PrepareDraw(4, 0);
    // Only red changed, yet all three components go out, because the cache compares and sends a
    // uniform as a whole.
    EXPECT_EQ(Matching(gl.Calls(), uploads), (Calls{"glUniform3fv(5, 1, 0.75, 0.5, 0.25)"}));
}

TEST_F(GlslProgramFixture, StreamCountsBeyondTheDeclaredSizeAndTruncatedStreamsAreRefused)
{
    gl.SetUniforms({{"_Weights[0]", 2, GL_FLOAT, 4}});
    GlslProgramCreation creation = Creation();
    GlslGpuProgramGLES program(api, kTwoStageSource, creation);

    // The stream claims four elements for a two-element array: two are kept, the rest skipped.
    std::vector<uint8_t> bytes;
    // The reader has to step over the two surplus floats as well. If it stopped after the second
    // one, it would take the bits of 3.0 for the next header.
    AppendPackedWord(bytes, (4u << 16) | 0u);
    AppendPackedFloats(bytes, {1, 2, 3, 4});
    AppendPackedWord(bytes, kPackedGroupEnd);
    EXPECT_EQ(program.ApplyValueGroup(1, parameters, bytes.data(), bytes.data() + bytes.size()), bytes.data() + bytes.size());
    gl.ClearCalls();
    program.PrepareDraw(2, 0);
    EXPECT_EQ(Matching(gl.Calls(), {"glUniform1fv"}), (Calls{"glUniform1fv(4, 2, 1, 2)"}));

    // A payload running past the end is not read.
    std::vector<uint8_t> cut;
    // The header promises two floats, 8 bytes, but only 4 remain in the buffer.
    AppendPackedWord(cut, (2u << 16) | 0u);
    AppendPackedFloats(cut, {5});
    EXPECT_EQ(program.ApplyValueGroup(2, parameters, cut.data(), cut.data() + cut.size()), nullptr);
    gl.ClearCalls();
    program.PrepareDraw(3, 0);
    // Nothing is sent, so the 5 was not stored before the shortfall was noticed and the earlier
    // values 1 and 2 stay in force.
    EXPECT_TRUE(Matching(gl.Calls(), {"glUniform1fv"}).empty());
}

TEST_F(GlslProgramFixture, InstancingVariantsCompileOncePerArraySize)
{
    // The guard uses the name twice, so the array size of rows is its third occurrence, the first
    // one that gets patched for a variant.
    const std::string source = "#version 300 es\n#ifdef VERTEX\n#ifndef " + kInstancingName + "\n#define " + kInstancingName +
                               " 2\n#endif\nuniform vec4 rows[" + kInstancingName + "];\nin vec4 in_POSITION0;\nvoid main() {}\n#endif\n"
                               "#ifdef FRAGMENT\nvoid main() {}\n#endif\n";
    GlslProgramCreation creation = Creation();
    creation.flags = kGpuProgramSupportsInstancingVariants;
    GlslGpuProgramGLES program(api, source, creation);
    ASSERT_TRUE(program.IsUsable());
    // Drops the link made by the constructor, so the count below covers only the links that the
    // selections cause.
    gl.ClearCalls();

    // The result tells whether the current variant changed, not whether the call worked. Sizes 4
    // and 2 are built and selected, a second 2 changes nothing, and going back to 4 switches to
    // the variant already built, so there are two links in all.
    EXPECT_TRUE(program.SelectInstancingVariant(4));
    EXPECT_TRUE(program.SelectInstancingVariant(2));
    EXPECT_FALSE(program.SelectInstancingVariant(2));
    EXPECT_TRUE(program.SelectInstancingVariant(4));
    EXPECT_EQ(gl.CountCalls("glLinkProgram("), 2u);
    ASSERT_EQ(program.Variants().size(), 3u);
    EXPECT_EQ(program.Variants()[program.CurrentVariant()].arraySize, 4);
    // Size 2 sits at index 1 although size 4 was built first. Positions do not follow the order of
    // creation, so an index kept from before a new variant was built may no longer fit.
    EXPECT_EQ(program.Variants()[1].arraySize, 2);
}

TEST_F(GlslProgramFixture, VertexStreamsTakeLocationsInChannelOrder)
{
    caps.gles.maxVertexAttribs = 3;
    // Location 1 will belong to the normal, which has no data. Enabling it first proves that the
    // call below switches it off.
    api.EnableVertexAttribArray(1);
    VertexChannelsInfo layout{};
    layout.channels[kShaderChannelVertex] = {0, 0, 0, 3};
    layout.channels[kShaderChannelColor] = {1, 8, 0, 4};       // from the dynamic stream
    layout.channels[kShaderChannelColor + 1] = {0, 12, 0, 2};  // the first texture coordinate: location 3
    // There is one ordinary stream, so stream number 1 in the colour channel lies just past the
    // end of this array and is served by the dynamic stream.
    const GlesVertexStream streams[1] = {{5, 20}};
    const GlesVertexStream dynamic{9, 4};
    // Four channels take locations 0 to 3 in channel order. The normal has to use up location 1
    // even without data, because the program's attributes were bound to consecutive locations.
    const uint32_t mask = (1u << kShaderChannelVertex) | (1u << kShaderChannelNormal) | (1u << kShaderChannelColor) | (1u << (kShaderChannelColor + 1));
    LogCapture log;
    SetVertexAttributes(api, mask, layout, streams, 1, 2, &dynamic);

    // The last number is the byte offset: the channel offset plus the base vertex times the
    // stride. For the position that is 0 + 2 * 20 = 40, and for the colour 8 + 2 * 4 = 16.
    EXPECT_EQ(api.GetVertexAttribRecord(0), (GlesVertexAttribRecord{5, 0, 3, 20, 40}));
    EXPECT_EQ(api.GetVertexAttribRecord(2), (GlesVertexAttribRecord{9, 0, 4, 4, 16}));
    // The normal has no data: its location is skipped and switched off.
    EXPECT_EQ(api.GetEnabledAttributes(), 0b101u);
    // The 3 reported as got is the location the texture coordinate would need, while a limit of 3
    // allows only 0 to 2.
    EXPECT_EQ(log.ConsoleText(), "OpenGL warning: Trying to bind too many vertex attributes (got 3 max is 3).\n");
}

TEST_F(GlslProgramFixture, UniformBlocksBindToTheirIndexAndOnlyThePrefixMarksInstancing)
{
    caps.gles.hasUniformBuffer = true;
    gl.SetUniformBlocks({{"OrvanInstancingProps", 64}, {"Globals", 32}});
    // GL reports location -1 for a uniform that lives in a block. The last two numbers place it in
    // block 1 at byte 16, where a vec4 exactly fills the rest of the 32 bytes.
    gl.SetUniforms({{"_Tint", 1, GL_FLOAT_VEC4, -1, 1, 16}});
    GlslProgramCreation creation = Creation();
    GlslGpuProgramGLES program(api, kTwoStageSource, creation);

    EXPECT_EQ(Matching(gl.Calls(), {"glUniformBlockBinding"}), (Calls{"glUniformBlockBinding(3, 0, 0)", "glUniformBlockBinding(3, 1, 1)"}));
    ASSERT_EQ(parameters.constantBuffers.size(), 2u);
    EXPECT_EQ(parameters.constantBuffers[0].kind, kConstantBufferInstancing);
    EXPECT_EQ(parameters.constantBuffers[1].kind, kConstantBufferOrdinary);
    EXPECT_EQ(parameters.constantBuffers[1].size, 32);
    ASSERT_EQ(parameters.constantBuffers[1].values.size(), 1u);
    EXPECT_EQ(parameters.constantBuffers[1].values[0].index, 16);  // its byte offset in the block
    // A block member must not appear among the loose values as well, since it has no location to
    // upload to.
    EXPECT_TRUE(parameters.values.empty());
}

TEST_F(GlslProgramFixture, IntegerValuesAreConvertedWithinTheirRange)
{
    gl.SetUniforms({{"_Count", 1, GL_INT, 6}, {"_Mask", 1, GL_UNSIGNED_INT, 7}});
    GlslProgramCreation creation = Creation();
    GlslGpuProgramGLES program(api, kTwoStageSource, creation);
    const uint32_t countIndex = NameOf(parameters.values[0].name) == "_Count" ? 0 : 1;

    struct Case
    {
        float count;
        float mask;
        Calls sent;
    };
    // Converting a float that does not fit the integer type is undefined in C++, so the values
    // must be limited first. NaN becomes 0, a negative value for the unsigned uniform becomes 0,
    // and large values stop at the ends of the range. The first case also shows that a zero is
    // sent on the first draw and not assumed to be in place.
    const Case cases[] = {
        {std::numeric_limits<float>::quiet_NaN(), -5.0f, {"glUniform1iv(6, 1, 0)", "glUniform1uiv(7, 1, 0)"}},
        {1e12f, 5e9f, {"glUniform1iv(6, 1, 2147483647)", "glUniform1uiv(7, 1, 4294967295)"}},
        {-1e12f, 3.7f, {"glUniform1iv(6, 1, -2147483648)", "glUniform1uiv(7, 1, 3)"}},
    };
    // Each draw uses a stamp one higher than the values applied before it, and the next group
    // reuses the stamp of that draw.
    int32_t stamp = 1;
    for (const Case& test : cases)
    {
        std::vector<uint8_t> bytes;
        AppendPackedWord(bytes, (1u << 16) | countIndex);
        AppendPackedFloats(bytes, {test.count});
        AppendPackedWord(bytes, (1u << 16) | (1u - countIndex));
        AppendPackedFloats(bytes, {test.mask});
        AppendPackedWord(bytes, kPackedGroupEnd);
        program.ApplyValueGroup(stamp, parameters, bytes.data(), bytes.data() + bytes.size());
        gl.ClearCalls();
        program.PrepareDraw(++stamp, 0);
        Calls sent = Matching(gl.Calls(), {"glUniform1iv", "glUniform1uiv"});
        // The two uploads may come in either order, so they are sorted to match the table, where
        // 1iv precedes 1uiv.
        std::sort(sent.begin(), sent.end());
        EXPECT_EQ(sent, test.sent) << test.count;
    }
}

TEST_F(GlslProgramFixture, AFailedLinkIsRetriedWithHighPrecisionOnlyWhereItIsMissing)
{
    gl.SetInteger(GL_LINK_STATUS, GL_FALSE);
    for (bool hasHighp : {false, true})
    {
        // Without high precision in fragment shaders a failed link gets one more attempt.
        // GL_LINK_STATUS stays false here, so the second attempt fails too, and each attempt logs
        // one message.
        caps.gles.hasHighpFloatInFragment = hasHighp;
        gl.ClearCalls();
        LogCapture log;
        GlslProgramCreation creation = Creation();
        GlslGpuProgramGLES program(api, kTwoStageSource, creation);
        EXPECT_FALSE(program.IsUsable());
        EXPECT_EQ(gl.CountCalls("glLinkProgram("), hasHighp ? 1u : 2u);
        EXPECT_EQ(log.Count(), hasHighp ? 1u : 2u);
    }
}

TEST_F(GlslProgramFixture, AGeometryStageNeedsTheCapabilityAndASupportedInputType)
{
    const std::string source = kTwoStageSource + "#ifdef GEOMETRY\nlayout(lines) in;\nvoid main() {}\n#endif\n";
    struct Case
    {
        uint32_t shaderCaps;
        GLint inputType;
        size_t links;
        bool usable;
    };
    const Case cases[] = {
        {0, GL_LINES, 0, false},              // no geometry stage on this GPU: no GL work at all
        {0x1000, GL_LINES, 1, true},
        {0x1000, GL_LINE_LOOP, 1, false},
    };
    for (const Case& test : cases)
    {
        caps.shaderCaps = test.shaderCaps;
        // The fake answers the query with this value whatever the source says, so the
        // layout(lines) text stays the same for all three cases.
        gl.SetInteger(GL_GEOMETRY_INPUT_TYPE, test.inputType);
        gl.ClearCalls();
        LogCapture log;
        GlslProgramCreation creation = Creation();
        GlslGpuProgramGLES program(api, source, creation);
        EXPECT_EQ(program.IsUsable(), test.usable) << test.inputType;
        EXPECT_EQ(gl.CountCalls("glLinkProgram("), test.links);
        if (test.inputType == GL_LINE_LOOP)
        {
            EXPECT_EQ(log.Messages(), std::vector<std::string>{"GLSL shader program has a geometry shader with unsupported primitive input type"});
        }
        // Both refusals, before any GL work and after the link, must end with the same console
        // note that names the shader.
        if (!test.usable)
        {
            EXPECT_NE(log.ConsoleText().find("Note: Creation of internal variant of shader 'Test/Shader' failed.\n"), std::string::npos);
        }
    }
}
