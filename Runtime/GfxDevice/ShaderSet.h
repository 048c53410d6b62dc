#pragma once
// What a pass hands the device to draw with: each of the six stages' program and parameter set
// (null for a stage without a program), and the sheets its packed values come from.
#include <cstdint>

#include "Runtime/GfxDevice/GfxDevice.h"

class GpuProgram;
class ShaderPropertySheet;
class ProgramParameterSet;

struct ShaderSet
{
    GpuProgram* programs[kGfxProgramStageCount] = {};
    const ProgramParameterSet* parameters[kGfxProgramStageCount] = {};
};

struct PropertySheetSet
{
    // The material's sheet (may be null) is read first, then the globals.
    const ShaderPropertySheet* material = nullptr;
    const ShaderPropertySheet* globals = nullptr;
    // The texture bound where a program's texture is missing.
    TextureID (*defaultTexture)(int32_t dimension) = nullptr;
};
