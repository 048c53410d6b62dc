// Per-stage packing: each stage with a program gets its own run of one shared buffer, pointers taken once the
// buffer has stopped growing; stages without a program get nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/ProgramParameters.h"
#include "Runtime/GfxDevice/ShaderSet.h"
#include "Runtime/GfxDevice/StageParameterPacking.h"
#include "Tests/Support/GfxDevice/FakeProgramPropertySource.h"

namespace
{
using orvan::test::FakeProgramPropertySource;

// A parameter set of `count` loose vectors named from `firstName` up.
ProgramParameterSet StagePackVectors(int32_t firstName, int count)
{
    ProgramParameterSet params;
    for (int i = 0; i < count; ++i)
    {
        ProgramValueParam value;
        value.name = firstName + i;
        value.index = i;
        value.arraySize = 1;
        value.columns = 4;
        params.values.push_back(value);
    }
    FinalizeGpuProgramParameters(params);
    return params;
}

dynamic_array<uint8_t> StagePackAlone(const ProgramParameterSet& params, const ProgramPackInputs& inputs)
{
    dynamic_array<uint8_t> bytes;
    PackProgramParameterValues(params, inputs, bytes, nullptr);
    return bytes;
}

TEST(StageParameterPacking, EachStageReadsItsOwnRunOfTheGrownBuffer)
{
    FakeProgramPropertySource sheet;
    for (int32_t name = 1; name <= 40; ++name)
        sheet.SetValues(name, kProgramValueVector, {float(name), 0.5f, 0.25f, 1.0f});
    ProgramPackInputs inputs;
    inputs.sheet = &sheet;

    GpuProgram vertex, fragment, hull;
    const ProgramParameterSet vertexParams = StagePackVectors(1, 3);
    const ProgramParameterSet fragmentParams = StagePackVectors(10, 30);  // enough to move a small buffer
    ShaderSet stages;
    stages.programs[1] = &vertex;
    stages.parameters[1] = &vertexParams;
    stages.programs[2] = &fragment;
    stages.parameters[2] = &fragmentParams;
    stages.programs[3] = &hull;  // a program without parameters gets an empty run
    // A parameter set without its program is not a stage.
    stages.parameters[4] = &vertexParams;

    dynamic_array<uint8_t> buffer;
    buffer.push_back(0xAB);  // what the buffer held stays in front
    buffer.shrink_to_fit();
    PackedStageParameters out;
    PackStageParameters(buffer, stages, inputs, out);

    const dynamic_array<uint8_t> vertexAlone = StagePackAlone(vertexParams, inputs);
    const dynamic_array<uint8_t> fragmentAlone = StagePackAlone(fragmentParams, inputs);
    ASSERT_EQ(buffer.size(), 1 + vertexAlone.size() + fragmentAlone.size());
    EXPECT_EQ(buffer[0], 0xAB);

    EXPECT_EQ(out.values[1], buffer.data() + 1);
    EXPECT_EQ(out.values[2], buffer.data() + 1 + vertexAlone.size());
    EXPECT_EQ(out.values[3], buffer.data() + buffer.size());
    ASSERT_EQ(out.sizes[1], vertexAlone.size());
    ASSERT_EQ(out.sizes[2], fragmentAlone.size());
    EXPECT_EQ(out.sizes[3], 0u);
    EXPECT_EQ(std::memcmp(out.values[1], vertexAlone.data(), vertexAlone.size()), 0);
    EXPECT_EQ(std::memcmp(out.values[2], fragmentAlone.data(), fragmentAlone.size()), 0);

    EXPECT_EQ(out.programs[1], &vertex);
    EXPECT_EQ(out.parameters[2], &fragmentParams);
    EXPECT_EQ(out.programs[3], &hull);
    EXPECT_EQ(out.parameters[3], nullptr);
    for (int stage : {0, 4, 5})
    {
        EXPECT_EQ(out.programs[stage], nullptr) << stage;
        EXPECT_EQ(out.parameters[stage], nullptr) << stage;
        EXPECT_EQ(out.values[stage], nullptr) << stage;
        EXPECT_EQ(out.sizes[stage], 0u) << stage;
    }
}
}
