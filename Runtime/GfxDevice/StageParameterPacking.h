#pragma once
// The per-stage parameter packing of pass application: every stage with a program appends its values to one
// buffer, and each gets a pointer to its own run once the buffer has stopped growing.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/GfxDevice/GfxDevice.h"

class GpuProgram;
class ProgramParameterSet;
struct ProgramPackInputs;
struct ShaderSet;

struct PackedStageParameters
{
    GpuProgram* programs[kGfxProgramStageCount] = {};
    const ProgramParameterSet* parameters[kGfxProgramStageCount] = {};
    // Into the buffer; null for a stage without a program.
    const uint8_t* values[kGfxProgramStageCount] = {};
    size_t sizes[kGfxProgramStageCount] = {};
};

// Appends to the buffer (what it already holds stays in front). A stage counts when it has a program; one
// without a parameter set gets an empty run. Pointers are taken after the last append, since the buffer may
// move while it grows.
void PackStageParameters(dynamic_array<uint8_t>& buffer, const ShaderSet& stages, const ProgramPackInputs& inputs, PackedStageParameters& out);
