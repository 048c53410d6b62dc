#pragma once
// The built-in programs that clear inside an open render pass (where load actions are too late):
// a quad at the far plane in the clear colour, with blend, depth and stencil states that write
// only what is cleared. Compiled at the first in-pass clear; a failed compile is tried again next time.
#include <memory>

#include "Runtime/GfxDevice/ProgramParameters.h"
#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"

struct MetalClearPrograms
{
    std::unique_ptr<GpuProgramMetal> vertex;
    std::unique_ptr<GpuProgramMetal> fragment;
    ProgramParameterSet vertexParameters;
    ProgramParameterSet fragmentParameters;

    // Whether the vertex program exists (compiled now if not yet).
    bool Load(const GpuProgramMetalContext& context);
};

// The one source of both clear functions, "mtlClearVertexShader" and "mtlClearFragmentShader".
extern const char* const kMetalClearSource;
