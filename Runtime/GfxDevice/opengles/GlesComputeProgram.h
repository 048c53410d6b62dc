#pragma once
// What the engine's opaque compute-program handle points at on the GLES device.
#include "Runtime/GfxDevice/GfxDeviceResources.h"
#include "Runtime/GfxDevice/opengles/GlesHeaders.h"

struct GlesComputeProgram
{
    explicit GlesComputeProgram(GLuint name) : program(name) {}

    GLuint program;
};

inline GlesComputeProgram* AsGlesComputeProgram(ComputeProgram* program)
{
    return reinterpret_cast<GlesComputeProgram*>(program);
}
