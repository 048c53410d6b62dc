// The recording device as the shader and material tests lean on it: equal state descriptions share
// one state object that starts with its description, and program creation succeeds, fails or makes
// an unsupported program as told.
#include <gtest/gtest.h>

#include "Runtime/GfxDevice/ProgramParameters.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"

namespace
{
using orvan::test::ProgramOutcome;
using orvan::test::RecordedGpuProgram;
using orvan::test::RecordingGfxDevice;

TEST(RecordingGfxDeviceTest, EqualStateDescriptionsShareOneObject)
{
    // States are matched by value: the second request passes a freshly built default description,
    // not lessEqual itself, and must still get the first object back.
    RecordingGfxDevice device;
    GfxDepthState lessEqual;
    GfxDepthState always;
    always.depthFunc = kFuncAlways;
    always.depthWrite = 0;
    DeviceDepthState* first = device.MakeDepthStateObject(lessEqual);
    EXPECT_EQ(device.MakeDepthStateObject(GfxDepthState()), first);
    DeviceDepthState* other = device.MakeDepthStateObject(always);
    EXPECT_NE(other, first);
    EXPECT_EQ(other->sourceState.depthFunc, kFuncAlways);

    GfxBlendState opaque;
    GfxBlendState alphaToMask;
    alphaToMask.alphaToMask = 1;
    DeviceBlendState* blend = device.MakeBlendStateObject(opaque);
    EXPECT_EQ(device.MakeBlendStateObject(opaque), blend);
    EXPECT_NE(device.MakeBlendStateObject(alphaToMask), blend);
    // Three requests produced two objects, so a request answered with an existing object is
    // recorded as a call too.
    EXPECT_EQ(device.CountOf("MakeBlendStateObject"), 3u);
}

TEST(RecordingGfxDeviceTest, ProgramsAreMadeRefusedOrUnsupportedAsTold)
{
    RecordingGfxDevice device;
    // The call without a type sets the outcome for types that have none of their own. Type 23
    // below falls back to it, while 4 and 5 use theirs.
    device.SetProgramOutcome(ProgramOutcome::Unsupported);
    device.SetProgramOutcome(4, ProgramOutcome::Made);
    device.SetProgramOutcome(5, ProgramOutcome::Refused);
    const dynamic_array<uint8_t> source(kMemTempAlloc);

    struct Case
    {
        int programType;
        bool made;
        bool usable;
    };
    const Case cases[] = {{4, true, true}, {5, false, false}, {23, true, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.programType);
        // Starts as a non-null marker that is never dereferenced. For the refused type 5 the
        // device has to overwrite it with null, and leaving it untouched would fail the check
        // below.
        ProgramParameterSet* parameters = reinterpret_cast<ProgramParameterSet*>(1);
        GpuProgram* program = device.BuildGpuProgram(c.programType, source, &parameters);
        ASSERT_EQ(program != nullptr, c.made);
        EXPECT_EQ(parameters != nullptr, c.made);
        if (program == nullptr)
            continue;
        EXPECT_EQ(program->IsUsable(), c.usable);
        EXPECT_EQ(static_cast<RecordedGpuProgram*>(program)->GetProgramType(), c.programType);
        // Both halves of a made program are given back separately, which is what brings the two
        // live counts to zero after the loop.
        device.DisposeProgramParameters(parameters);
        device.DisposeGpuProgram(program);
    }
    EXPECT_EQ(device.LivePrograms(), 0);
    EXPECT_EQ(device.LiveParameterSets(), 0);
    EXPECT_EQ(device.CountOf("BuildGpuProgram"), 3u);
    // The first record is the build of type 4, so setting outcomes beforehand leaves no record.
    EXPECT_EQ(device.Calls().front(), "BuildGpuProgram(4,0)");
}
}
