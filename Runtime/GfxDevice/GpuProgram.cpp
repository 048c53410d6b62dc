/*
 * Sorts numeric program types into families and decides from family and renderer whether a program
 * can be made and by which back end. The support check and the creation function use the same
 * classification and the same caps list, so a change to either belongs in both. Creation goes
 * through a process-wide table of function pointers, and an empty slot yields null.
 */
#include "Runtime/GfxDevice/GpuProgram.h"

#include <algorithm>
#include <iterator>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
enum class ProgramFamily
{
    GLES,
    Metal,
    OtherPlatform,
    Unrecognised,
};

constexpr int kMetalVertexProgramType = 23;

// Types outside the listed ranges, such as 0, 13, 14 and 26, are unrecognised. The support check
// and the factory treat that group differently, so moving a type between families changes both
// answers.
ProgramFamily FamilyOf(int type)
{
    if (type >= 2 && type <= 8)
        return ProgramFamily::GLES;
    if (type == 23 || type == 24)
        return ProgramFamily::Metal;
    if (type == 1 || (type >= 9 && type <= 12) || (type >= 15 && type <= 22) || type == 25)
        return ProgramFamily::OtherPlatform;
    return ProgramFamily::Unrecognised;
}

bool IsGLESRenderer(GraphicsApiKind renderer)
{
    return renderer == ApiKindGLES2 || renderer == ApiKindGLES3 || renderer == ApiKindDesktopGL;
}

bool CapsListProgramType(int type)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    // The reported count is capped at the array's size so the loop stays in bounds; a count of 0
    // refuses every GLES type.
    const int count = std::min<int>(caps.gles.supportedProgramTypeCount, static_cast<int>(std::size(caps.gles.supportedProgramTypes)));
    for (int i = 0; i < count; ++i)
        if (caps.gles.supportedProgramTypes[i] == type)
            return true;
    return false;
}
}

GpuProgramBackendFactories& GetGpuProgramBackendFactories()
{
    // Built on first call, so back ends can register their functions at any point in start-up.
    // Callers get the shared table itself, not a copy.
    static GpuProgramBackendFactories factories;
    return factories;
}

GpuProgramSupport CheckGpuProgramSupport(GraphicsApiKind renderer, int programType)
{
    // Without a renderer every type passes, before family or caps are looked at.
    if (renderer == ApiKindNone)
        return kGpuProgramSupported;
    switch (FamilyOf(programType))
    {
        case ProgramFamily::GLES:
            return IsGLESRenderer(renderer) && CapsListProgramType(programType) ? kGpuProgramSupported : kGpuProgramForOtherDevice;
        case ProgramFamily::Metal:
            return renderer == ApiKindMetal ? kGpuProgramSupported : kGpuProgramForOtherDevice;
        case ProgramFamily::OtherPlatform:
            return kGpuProgramForOtherDevice;
        case ProgramFamily::Unrecognised:
            break;
    }
    // 13 and 14 are skipped by the loader although the factory would report them.
    if (programType == 13 || programType == 14)
        return kGpuProgramForOtherDevice;
    return kGpuProgramSupported;
}

GpuProgram* CreateGpuProgramObject(GraphicsApiKind renderer, int programType, const dynamic_array<uint8_t>& data, GpuProgramInputBindings* record)
{
    const GpuProgramBackendFactories& factories = GetGpuProgramBackendFactories();
    switch (FamilyOf(programType))
    {
        case ProgramFamily::GLES:
            if (!IsGLESRenderer(renderer) || !CapsListProgramType(programType) || factories.createGLES == nullptr)
                return nullptr;
            return factories.createGLES(programType, data, record);
        case ProgramFamily::Metal:
        {
            if (renderer != ApiKindMetal)
                return nullptr;
            GpuProgram* program = nullptr;
            if (programType == kMetalVertexProgramType && data.empty())
                program = new GpuProgramDummyMetal();
            else if (factories.createMetal != nullptr)
                program = factories.createMetal(programType, data, record);
            if (program != nullptr && record != nullptr)
                program->SetInputBindings(*record);
            return program;
        }
        case ProgramFamily::OtherPlatform:
            return nullptr;
        case ProgramFamily::Unrecognised:
            break;
    }
    DebugStringToFile("GpuProgram creation error: shader program type is unrecognised. You might have a precompiled shader asset from an old Orvan version.", "", 0,
        kScriptingWarning);
    return nullptr;
}
