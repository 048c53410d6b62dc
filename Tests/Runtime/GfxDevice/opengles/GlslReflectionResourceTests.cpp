// Reflection of arrays of structures in uniform blocks, and of the compute-level resources (atomic
// counters, images, storage blocks), on the recording fake GL.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/GfxDevice/InstancingDraw.h"
#include "Runtime/GfxDevice/opengles/GlslReflection.h"
#include "Tests/Runtime/GfxDevice/opengles/GlesApiFixture.h"
#include "Tests/Support/GfxDevice/PropertyNameTable.h"

using orvan::test::LogCapture;
using orvan::test::ScriptedResource;
using orvan::test::ScriptedUniform;

namespace
{
using Messages = std::vector<std::string>;

int32_t Name(const char* text) { return orvan::test::ScopedPropertyNames::Id(text); }

constexpr GLuint kProgram = 3;

struct ReflectionFixture : GlesApiFixture
{
    // Set before any test body runs, so block reflection sees uniform buffers as supported in
    // every test of the fixture.
    ReflectionFixture() { caps.gles.hasUniformBuffer = true; }

    // Reads whatever the test has scripted on gl, so uniforms, blocks and caps must be set before
    // the call. Results go into the fixture's own members; a second pass that must start empty
    // needs its own set and result.
    void Reflect() { ReflectGlslProgram(api, kProgram, parameters, &names, nullptr, result); }

    orvan::test::ScopedPropertyNames propertyNames;
    ProgramParameterSet parameters;
    std::vector<int32_t> names;
    GlslReflectionResult result;
};

// Instanced arrays are on while one is alive.
struct InstancingArraysOn
{
    // The flag comes first because UpdateInstancingCaps runs on the caps as they stand at that
    // moment.
    InstancingArraysOn()
    {
        GetGraphicsCaps().hasInstancing = true;
        UpdateInstancingCaps(ApiKindGLES3);
    }
    // The caps are global, so they must be put back for later tests in the process. This writes
    // false rather than a remembered value, so the end of a nested instance would turn the arrays
    // off for the outer one too.
    ~InstancingArraysOn()
    {
        GetGraphicsCaps().hasInstancing = false;
        UpdateInstancingCaps(ApiKindGLES3);
    }
};
}

TEST_F(ReflectionFixture, StructureArraysInABlockBecomeOneRecordWithMemberOffsetsFromItsBase)
{
    InstancingArraysOn instancing;
    gl.SetUniformBlocks({{"OrvanInstancing_Props", 112}});
    // Offsets are listed out of order on purpose: color, at 16, comes before pos, at 0, and
    // element 2 has no color at all.
    gl.SetUniforms({
        {"props[0].color", 1, GL_FLOAT_VEC4, -1, 0, 16},
        {"props[0].pos", 1, GL_FLOAT_VEC4, -1, 0, 0},
        {"props[1].color", 1, GL_FLOAT_VEC4, -1, 0, 48},
        {"props[1].pos", 1, GL_FLOAT_VEC4, -1, 0, 32},
        {"props[2].pos", 1, GL_FLOAT_VEC4, -1, 0, 64},
        // What cannot be read is reported and left out.
        {"lonely[0].x", 1, GL_FLOAT, 7, -1, -1},
        {"a[0].b[0].c", 1, GL_FLOAT, -1, 0, 96},
        {"solo[0].v", 1, GL_FLOAT, -1, 0, 100},
        {"ghost[1].v", 1, GL_FLOAT, -1, 0, 104},
    });
    LogCapture log;
    Reflect();
    // One message per rejected uniform, in listing order: lonely has block index -1, a has two
    // subscripts, solo has no second element to measure a stride from, and ghost starts at element
    // 1.
    EXPECT_EQ(log.Messages(), (Messages{"GLSL: struct parameter 'lonely[0].x' resides outside of a uniform block.",
                                  "GLSL: struct parameter 'a[0].b[0].c' has nested arrays. Ignoring.",
                                  "GLSL: Cannot determine the struct size for 'solo[0].v'.", "GLSL: unexpected struct parameter 'ghost[1].v'."}));

    ASSERT_EQ(parameters.constantBuffers.size(), 1u);
    const ProgramConstantBufferInfo& buffer = parameters.constantBuffers[0];
    // Rejected struct members must not slip in as plain values either.
    EXPECT_TRUE(buffer.values.empty());
    ASSERT_EQ(buffer.structs.size(), 1u);
    const StructParameter& props = buffer.structs[0];
    EXPECT_EQ(props.name, Name("props"));
    // The base is the lowest member offset, 0 from pos, not the 16 of the member listed first.
    EXPECT_EQ(props.index, 0);
    // The distance between the same member in neighbouring elements: color at 48 less color at 16
    // is 32.
    EXPECT_EQ(props.structSize, 32);
    // Elements 0 to 2 make three, although only pos is listed for the last.
    EXPECT_EQ(props.arraySize, 3);
    ASSERT_EQ(props.members.size(), 2u);
    // Members keep the listing order, not the offset order, and their index is relative to the
    // base: 16 - 0 for color.
    EXPECT_EQ(props.members[0].name, Name("color"));
    EXPECT_EQ(props.members[0].index, 16);
    EXPECT_EQ(props.members[1].name, Name("pos"));
    EXPECT_EQ(props.members[1].index, 0);
}

TEST_F(ReflectionFixture, ComputeLevelResourcesBecomeRandomWriteTargetsAndBuffersWithTheirCounters)
{
    // This bit lets the compute-level resources be read; the end of the test clears it and
    // reflects the same script again.
    caps.shaderCaps |= 0x4000u;
    // The second number is the binding. A counter's atomicBuffer below is a position in this list,
    // so 1 means binding 5 and 0 means binding 2.
    gl.SetAtomicCounterBuffers({{"", 2}, {"", 5}});
    // Scripted with binding 3 ahead of 1, so that the sorting by binding shows.
    gl.SetStorageBlocks({{"_Particles", 3}, {"_Indices", 1}});
    ScriptedUniform image{"_Output", 1, GL_IMAGE_2D, 4};
    // The unit differs from the location, 4, so the expected index of 2 can only come from the
    // unit.
    image.imageUnit = 2;
    ScriptedUniform bufferImage{"_Heights", 1, GL_IMAGE_BUFFER, 6};
    bufferImage.imageUnit = 1;
    ScriptedUniform counter{"_Particles_counter", 1, GL_UNSIGNED_INT_ATOMIC_COUNTER, -1, -1, 8};
    counter.atomicBuffer = 1;
    ScriptedUniform lone{"_Hits_counter", 1, GL_UNSIGNED_INT_ATOMIC_COUNTER, -1, -1, 4};
    lone.atomicBuffer = 0;
    ScriptedUniform unnamed{"_Stray", 1, GL_UNSIGNED_INT_ATOMIC_COUNTER, -1, -1, 12};
    gl.SetUniforms({image, bufferImage, counter, lone, unnamed});
    Reflect();

    EXPECT_EQ(result.atomicCounterBindings, (std::vector<GLint>{2, 5}));
    ASSERT_EQ(parameters.randomWriteTargets.size(), 2u);
    EXPECT_EQ(parameters.randomWriteTargets[0].name, Name("_Output"));
    EXPECT_EQ(parameters.randomWriteTargets[0].index, 2);
    // A buffer image carries its unit with 0x40000000 added: unit 1 gives 0x40000001, while the 2D
    // image above keeps the bare 2.
    EXPECT_EQ(parameters.randomWriteTargets[1].index, static_cast<int32_t>(0x40000001u));

    // Storage blocks in binding order, the one with a counter of its name carrying it; the counter
    // without a block follows with no binding; a counter without the suffix is not read.
    ASSERT_EQ(parameters.buffers.size(), 3u);
    EXPECT_EQ(parameters.buffers[0].name, Name("_Indices"));
    EXPECT_EQ(parameters.buffers[0].index, 1);
    // Both fields stay -1 for a block without a counter.
    EXPECT_EQ(parameters.buffers[0].extraA, -1);
    EXPECT_EQ(parameters.buffers[0].extraB, -1);
    EXPECT_EQ(parameters.buffers[1].name, Name("_Particles"));
    EXPECT_EQ(parameters.buffers[1].index, 3);
    // extraA is the counter's byte offset, 8, and extraB the binding of its buffer, 5, looked up
    // from position 1.
    EXPECT_EQ(parameters.buffers[1].extraA, 8);
    EXPECT_EQ(parameters.buffers[1].extraB, 5);
    EXPECT_EQ(parameters.buffers[2].name, Name("_Hits"));
    EXPECT_EQ(parameters.buffers[2].index, -1);
    EXPECT_EQ(parameters.buffers[2].extraA, 4);
    EXPECT_EQ(parameters.buffers[2].extraB, 2);

    // Without compute none of them is read.
    caps.shaderCaps &= ~0x4000u;
    // Fresh objects, since the fixture's own still hold the first pass's results and could not
    // show that nothing was added.
    ProgramParameterSet plain;
    GlslReflectionResult plainResult;
    ReflectGlslProgram(api, kProgram, plain, nullptr, nullptr, plainResult);
    EXPECT_TRUE(plain.buffers.empty());
    EXPECT_TRUE(plainResult.atomicCounterBindings.empty());
}
