// A pass's shaders through the client: the stages reach the real device with the same packed
// values a direct pass application gives it, the stage flags follow the programs' kinds, and a
// recorded list refreshes the values that did not come from the material at every play.
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/ProgramParameters.h"
#include "Runtime/GfxDevice/ShaderSet.h"
#include "Runtime/GfxDevice/SheetPropertySource.h"
#include "Runtime/GfxDevice/Threaded/ThreadedDisplayList.h"
#include "Tests/Runtime/GfxDevice/Threaded/ThreadedDeviceFixture.h"
#include "Tests/Support/GfxDevice/FakeSheetServices.h"
#include "Tests/Support/GfxDevice/PropertyNameTable.h"

namespace
{
// Sends one program set through the client's shader calls and compares the packed bytes the
// recording device received with bytes the test packs itself. The fixture fills one parameter set
// from two places, a tint in the material and a vector in the globals, and both used stages share
// that set, so one expected array serves either stage. A test makes its device, issues its calls,
// waits with Finish and only then reads the device's log. Two further tests follow property sheets
// instead of programs.
class StageProgram : public GpuProgram
{
public:
    explicit StageProgram(int32_t kind) { m_StageKind = kind; }
};

struct ShaderRoute
{
    const char* name;
    DeviceRoute route;
    int32_t ringSize;
};

class ClientShaders : public ThreadedDeviceFixture, public testing::WithParamInterface<ShaderRoute>
{
protected:
    ClientShaders()
    {
        AppendVectorValue(params, "_Tint", 0, 0, 0, 4, -1, -1, nullptr);
        AppendVectorValue(params, "_Global", 1, 0, 0, 4, -1, -1, nullptr);
        FinalizeGpuProgramParameters(params);
        tint = orvan::test::ScopedPropertyNames::Id("_Tint");
        global = orvan::test::ScopedPropertyNames::Id("_Global");
        const float tintValue[4] = {1, 2, 3, 4};
        // Only _Tint goes into the material, so _Global can be found in the globals sheet alone;
        // that is what makes the packed bytes change with the globals.
        material.SetValues(kSheetKindVector, tint, tintValue, 1);
        shaders.programs[0] = &vertex;
        shaders.parameters[0] = &params;
        // Slot 1 holds a program of the vertex-and-fragment kind and slot 2 stays empty, so the
        // flag of stage 2 has to be worked out from the program's kind.
        shaders.programs[1] = &combined;
        shaders.parameters[1] = &params;
        sheets.material = material.Sheet();
    }

    // What a direct pass application packs for one stage.
    std::vector<uint8_t> DirectValues(const orvan::test::FakeSheet& globals)
    {
        SheetPropertySource materialSource(material, *material.Sheet());
        SheetPropertySource globalSource(globals, *globals.Sheet());
        ProgramPackInputs inputs;
        inputs.sheet = &materialSource;
        inputs.globals = &globalSource;
        // The builtins are read from the client, so Make must have run before this is called.
        inputs.builtins = &client->GetBuiltinParams();
        dynamic_array<uint8_t> packed;
        PackProgramParameterValues(params, inputs, packed, nullptr);
        return std::vector<uint8_t>(packed.begin(), packed.end());
    }

    // One number fills all four components, so sheets made with 5, 7 and 9 pack to different
    // bytes.
    static orvan::test::FakeSheet Globals(float value)
    {
        orvan::test::FakeSheet sheet;
        const float values[4] = {value, value, value, value};
        sheet.SetValues(kSheetKindVector, orvan::test::ScopedPropertyNames::Id("_Global"), values, 1);
        return sheet;
    }

    // Declared ahead of the other members, so it is alive when the constructor looks up names and
    // is destroyed after them.
    orvan::test::ScopedPropertyNames names;
    ProgramParameterSet params;
    int32_t tint = -1;
    int32_t global = -1;
    orvan::test::FakeSheet material;
    // Takes the address of the material, which therefore has to be declared above it.
    orvan::test::ScopedSheetServices services{&material};
    StageProgram vertex{0};
    StageProgram combined{kGpuProgramStagesVertexAndFragment};
    ShaderSet shaders;
    PropertySheetSet sheets;
};

TEST_P(ClientShaders, StagesArriveWithTheValuesOfADirectPass)
{
    GfxDeviceClient& device = static_cast<GfxDeviceClient&>(Make(GetParam().route, GetParam().ringSize));
    const orvan::test::FakeSheet globals = Globals(9);
    sheets.globals = globals.Sheet();
    device.SetShadersMainThread(shaders, sheets);
    // Stage 1 holds a program for stages 1 and 2 together.
    const bool expectedStages[kGfxProgramStageCount] = {true, true, true, false, false, false};
    // The flags are read before Finish, so they must be right as soon as SetShadersMainThread
    // returns.
    for (int stage = 0; stage < kGfxProgramStageCount; ++stage)
        EXPECT_EQ(device.IsProgramStageBound(stage), expectedStages[stage]) << stage;
    Finish();
    const auto received = real->StageValues();
    ASSERT_EQ(received.size(), 1u);
    const std::vector<uint8_t> expected = DirectValues(globals);
    EXPECT_EQ(received[0][0], expected);
    EXPECT_EQ(received[0][1], expected);
    EXPECT_TRUE(received[0][2].empty());
}

TEST_P(ClientShaders, RecordedListTakesTheGlobalsOfEachPlay)
{
    GfxDeviceClient& device = static_cast<GfxDeviceClient&>(Make(GetParam().route, GetParam().ringSize));
    const orvan::test::FakeSheet recordedGlobals = Globals(5);
    sheets.globals = recordedGlobals.Sheet();
    ASSERT_TRUE(device.StartDisplayListRecording());
    device.SetShadersMainThread(shaders, sheets);
    GfxDisplayList* list = nullptr;
    ASSERT_TRUE(device.FinishDisplayListRecording(list, recordedGlobals.Sheet()));
    const orvan::test::FakeSheet laterGlobals = Globals(7);
    // This play must replace the recorded 5 with 7 and leave the recorded tint alone.
    static_cast<ThreadedDisplayList*>(list)->Play(device, laterGlobals.Sheet());
    // The list's stage flags come back with every play.
    device.ApplyListShaderStages({});
    // The flags were emptied just above, so stage 2 can only be bound again by this play. Going
    // back to the first globals also shows that the 7 did not stick in the list.
    static_cast<ThreadedDisplayList*>(list)->Play(device, recordedGlobals.Sheet());
    EXPECT_TRUE(device.IsProgramStageBound(2));
    Finish();
    list->Release();

    const auto received = real->StageValues();
    // Three arrivals: the recording itself with 5, then the plays with 7 and with 5.
    ASSERT_EQ(received.size(), 3u);
    EXPECT_EQ(received[0][0], DirectValues(recordedGlobals));
    EXPECT_EQ(received[1][0], DirectValues(laterGlobals));
    EXPECT_EQ(received[1][1], DirectValues(laterGlobals));
    EXPECT_EQ(received[2][0], DirectValues(recordedGlobals));
}

TEST_P(ClientShaders, SharedSheetIsHeldUntilTheDeviceHasItAndEmptyOnesAreNotSent)
{
    GfxDevice& device = Make(GetParam().route, GetParam().ringSize);
    const orvan::test::FakeSheet empty;
    device.ApplySharedPropertySheet(empty.Sheet());
    device.ApplySharedPropertySheet(material.Sheet());
    Finish();
    EXPECT_EQ(real->Calls(), (std::vector<std::string>{"ApplySharedPropertySheet(sheet)", "DrainGpuWork()"}));
    // Whatever hold the client took on the sheet while the command was queued has been given back
    // by now.
    EXPECT_EQ(material.References(), 0);
}

TEST_P(ClientShaders, PropertySheetTravelsFlattenedAndIsRebuiltForTheDevice)
{
    GfxDevice& device = Make(GetParam().route, GetParam().ringSize);
    const orvan::test::FakeSheet empty;
    device.ApplyPropertySheet(empty.Sheet());
    device.ApplyPropertySheet(nullptr);
    device.ApplyPropertySheet(material.Sheet());
    Finish();
    // Three calls give one entry, since the empty and the null sheet are dropped; its last four
    // numbers are the tint.
    EXPECT_EQ(real->Calls(), (std::vector<std::string>{"ApplyPropertySheet(0,1,0,0,0;1,2,3,4)", "DrainGpuWork()"}));
}

// No direct route is listed, because the tests cast the device to the client and DirectValues
// reads its builtins.
INSTANTIATE_TEST_SUITE_P(Routes, ClientShaders,
    testing::Values(ShaderRoute{"Inline", DeviceRoute::ClientInline, 0}, ShaderRoute{"WorkerSmallRing", DeviceRoute::ClientWorker, 4096},
        ShaderRoute{"WorkerFullRing", DeviceRoute::ClientWorker, GfxDeviceClient::kDefaultCommandStreamSize}),
    [](const testing::TestParamInfo<ShaderRoute>& info) { return std::string(info.param.name); });
}
