// Installing a pass's shaders through the client: the stage flags are kept per stream record, the
// packed values travel with the command (noting, while a list is recorded, the values a play must
// refresh), and without serialising the real device receives the stages at once.
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClientRouting.h"

#include <algorithm>
#include <optional>

#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/ProgramParameters.h"
#include "Runtime/GfxDevice/PropertySheetServices.h"
#include "Runtime/GfxDevice/ShaderSet.h"
#include "Runtime/GfxDevice/SheetPropertySource.h"
#include "Runtime/GfxDevice/StageParameterPacking.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandIds.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandStream.h"
#include "Runtime/Threads/ThreadedStreamBuffer.h"

namespace
{
// The pack inputs over the two sheets; the sources live as long as this object.
struct StagePackInputs
{
    StagePackInputs(const PropertySheetSet& sheets, const BuiltinShaderParams& builtins)
    {
        const PropertySheetServices* services = GetPropertySheetServices();
        if (services != nullptr)
        {
            if (sheets.material != nullptr)
                inputs.sheet = &material.emplace(*services, *sheets.material);
            if (sheets.globals != nullptr)
                inputs.globals = &globals.emplace(*services, *sheets.globals);
        }
        inputs.builtins = &builtins;
        inputs.defaultTexture = sheets.defaultTexture;
    }
    std::optional<SheetPropertySource> material;
    std::optional<SheetPropertySource> globals;
    ProgramPackInputs inputs;
};
}

void GfxDeviceClient::ApplySharedPropertySheet(const ShaderPropertySheet* sheet)
{
    PropertySheetServices* services = GetPropertySheetServices();
    if (sheet == nullptr || services == nullptr)
        return;
    int properties = 0;
    for (int kind = 0; kind < kSheetKindCount; ++kind)
        properties += services->PropertyCount(*sheet, kind);
    if (properties == 0)
        return;
    ORVAN_CLIENT_DIRECT(ApplySharedPropertySheet(sheet));
    // The worker drops this reference once the device has the sheet.
    services->Retain(*sheet);
    gfxstream::WriteId(Stream(), kGfxCmd_ApplySharedPropertySheet);
    gfxstream::WritePointer(Stream(), sheet);
}

void GfxDeviceClient::SetShadersMainThread(const ShaderSet& shaders, const PropertySheetSet& sheets)
{
    ClientStreamRecord& record = *m_CurrentRecord;
    std::fill(std::begin(record.stageActive), std::end(record.stageActive), false);
    for (int stage = 0; stage < kGfxProgramStageCount; ++stage)
    {
        const GpuProgram* program = shaders.programs[stage];
        if (program == nullptr)
            continue;
        const int32_t kind = program->GetStageKind();
        record.stageActive[stage] = kind == stage;
        if (kind == kGpuProgramStagesVertexAndFragment)
            record.stageActive[1] = record.stageActive[2] = true;
    }
    record.shadersSet = true;

    StagePackInputs pack(sheets, GetBuiltinParams());
    if (IsSerializing())
    {
        ThreadedStreamBuffer& stream = Stream();
        gfxstream::WriteId(stream, kGfxCmd_SetShadersMainThread);
        const void* pointers[2 * kGfxProgramStageCount];
        std::copy(std::begin(shaders.programs), std::end(shaders.programs), pointers);
        std::copy(std::begin(shaders.parameters), std::end(shaders.parameters), pointers + kGfxProgramStageCount);
        gfxstream::WriteBlock(stream, pointers, sizeof(pointers), 8);
        const bool recording = m_RecordingDepth > 0 && &stream == m_RecordingBuffer;
        dynamic_array<uint8_t> values(kMemTempAlloc);
        for (int stage = 0; stage < kGfxProgramStageCount; ++stage)
        {
            if (shaders.programs[stage] == nullptr)
                continue;
            values.resize_uninitialized(0);
            if (recording)
            {
                // The values will start right after their 4-byte size.
                pack.inputs.patches = &record.patches;
                pack.inputs.positionBias = gfxstream::RoundUp4(static_cast<uint64_t>(stream.GetWriteOffset())) + 4;
            }
            bool fallback = false;
            if (shaders.parameters[stage] != nullptr)
                PackProgramParameterValues(*shaders.parameters[stage], pack.inputs, values, &fallback);
            // A default texture stands in for one that is missing now: a replay could not pick up
            // the real one later, so such a recording is played once.
            if (recording && fallback)
                record.oneShot = true;
            gfxstream::Write<uint32_t>(stream, static_cast<uint32_t>(values.size()));
            gfxstream::WriteBlock(stream, values.data(), static_cast<uint32_t>(values.size()), 4);
        }
        Submit();
        return;
    }

    GfxThreadableDevice* threadable = dynamic_cast<GfxThreadableDevice*>(m_RealDevice);
    if (threadable == nullptr)
    {
        m_RealDevice->SetShadersMainThread(shaders, sheets);
    }
    else
    {
        dynamic_array<uint8_t> block(kMemTempAlloc);
        PackedStageParameters packed;
        PackStageParameters(block, shaders, pack.inputs, packed);
        threadable->SetStageShadersOnWorker(packed.programs, packed.parameters, packed.values, packed.sizes);
    }
    m_RealDevice->ClearBuiltinMatrixChangeMask();
}
