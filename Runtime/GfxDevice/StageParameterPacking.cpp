/*
 * Lays the values of all stages end to end in one shared byte buffer, in two passes: the first
 * appends and records offsets, the second turns those offsets into pointers.
 */
#include "Runtime/GfxDevice/StageParameterPacking.h"

#include "Runtime/GfxDevice/ProgramParameters.h"
#include "Runtime/GfxDevice/ShaderSet.h"

void PackStageParameters(dynamic_array<uint8_t>& buffer, const ShaderSet& stages, const ProgramPackInputs& inputs, PackedStageParameters& out)
{
    // Clears what an earlier call left, so a stage without a program comes out with null pointers
    // and size 0.
    out = PackedStageParameters();
    size_t offsets[kGfxProgramStageCount] = {};
    for (int stage = 0; stage < kGfxProgramStageCount; ++stage)
    {
        if (stages.programs[stage] == nullptr)
            continue;
        offsets[stage] = buffer.size();
        if (stages.parameters[stage] != nullptr)
            PackProgramParameterValues(*stages.parameters[stage], inputs, buffer, nullptr);
        out.programs[stage] = stages.programs[stage];
        out.parameters[stage] = stages.parameters[stage];
        out.sizes[stage] = buffer.size() - offsets[stage];
    }
    for (int stage = 0; stage < kGfxProgramStageCount; ++stage)
        if (out.programs[stage] != nullptr)
            out.values[stage] = buffer.data() + offsets[stage];
}
