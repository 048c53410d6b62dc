// The Metal device's GPU program slots: programs come from the blobs of Metal sub-programs and
// compile on the device that owns them.
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ProgramParameters.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
GpuProgram* CreateMetalProgram(int programType, const dynamic_array<uint8_t>& data, const GpuProgramInputBindings*)
{
    GfxDeviceMetal* device = GetGfxDeviceMetal();
    if (device == nullptr)
        return nullptr;
    return GpuProgramMetal::CreateFromBlob(device->MakeProgramContext(), programType, data.data(), data.size());
}
}

void InstallMetalProgramFactory()
{
    GetGpuProgramBackendFactories().createMetal = &CreateMetalProgram;
}

GpuProgramMetalContext GfxDeviceMetal::MakeProgramContext() const
{
    GpuProgramMetalContext context;
    context.device = m_Device;
    context.hasTessellation = GetGraphicsCaps().metal.hasTessellation;
    context.functionLabels = GetGraphicsCaps().metal.hasResourceLabels;
    return context;
}

GpuProgram* GfxDeviceMetal::BuildGpuProgram(int programType, const dynamic_array<uint8_t>& source, ProgramParameterSet** outParams)
{
    if (programType != kMetalVertexProgram && programType != kMetalFragmentProgram)
        return GfxThreadableDevice::BuildGpuProgram(programType, source, outParams);
    // A Metal program's parameters come with its sub-program; the device reflects none.
    if (outParams != nullptr)
        *outParams = nullptr;
    return CreateGpuProgramObject(ApiKindMetal, programType, source, nullptr);
}

void GfxDeviceMetal::LabelGpuProgram(GpuProgram* program, const char* name)
{
    if (auto* metal = dynamic_cast<GpuProgramMetal*>(program))
        metal->SetName(name);
}

void GfxDeviceMetal::DisposeProgramParameters(ProgramParameterSet* params)
{
    ORVAN_DELETE(params, kMemShader);
}

void GfxDeviceMetal::DisposeGpuProgram(GpuProgram* program)
{
    // The program factory makes Metal programs, and the placeholder, with plain new.
    delete program;
}
