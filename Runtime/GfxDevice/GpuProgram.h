#pragma once
// The device's compiled form of one shader program variant, and the factory that picks the
// back end's program class by program type.
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class GfxDevice;

// Stage kind of a program serving the vertex and fragment stages together.
constexpr int32_t kGpuProgramStagesVertexAndFragment = 6;

// Which input slot each vertex channel is bound to (-1: unbound), after one leading value.
struct GpuProgramInputBindings
{
    int32_t leading = -1;
    int32_t channels[kShaderChannelCount] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
};

class GpuProgram
{
public:
    GpuProgram() = default;
    virtual ~GpuProgram() = default;
    GpuProgram(const GpuProgram&) = delete;
    GpuProgram& operator=(const GpuProgram&) = delete;

    virtual bool IsUsable() const { return !m_NotSupported; }

    int32_t GetStageKind() const { return m_StageKind; }
    const GpuProgramInputBindings& GetInputBindings() const { return m_InputBindings; }
    void SetInputBindings(const GpuProgramInputBindings& bindings) { m_InputBindings = bindings; }

protected:
    int32_t m_StageKind = -1;
    bool m_NotSupported = false;
    bool m_BackendFlag = false;
    int32_t m_BackendValue = 1;
    GpuProgramInputBindings m_InputBindings;
};

// Stands in for a Metal vertex program without code.
class GpuProgramDummyMetal : public GpuProgram
{
};

// The back ends' program constructors; each answers null when it cannot make the program.
struct GpuProgramBackendFactories
{
    GpuProgram* (*createGLES)(int programType, const dynamic_array<uint8_t>& data, GpuProgramInputBindings* record) = nullptr;
    GpuProgram* (*createMetal)(int programType, const dynamic_array<uint8_t>& data, const GpuProgramInputBindings* record) = nullptr;
};
GpuProgramBackendFactories& GetGpuProgramBackendFactories();

enum GpuProgramSupport : int32_t
{
    kGpuProgramSupported = 0,
    kGpuProgramForOtherDevice = 1,
};

// Whether a device of this renderer may make programs of the type; unrecognised types answer
// "supported" so that the factory reports them.
GpuProgramSupport CheckGpuProgramSupport(GraphicsApiKind renderer, int programType);
// A new program owned by the caller, or null.
GpuProgram* CreateGpuProgramObject(GraphicsApiKind renderer, int programType, const dynamic_array<uint8_t>& data, GpuProgramInputBindings* record);
