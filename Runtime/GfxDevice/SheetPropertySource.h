#pragma once
// A property sheet read as the source of a program's packed parameter values, through the
// installed sheet services (the device layer never sees the sheet's own type).
#include "Runtime/GfxDevice/ProgramParameters.h"
#include "Runtime/GfxDevice/PropertySheetServices.h"

class SheetPropertySource final : public ProgramPropertySource
{
public:
    SheetPropertySource(const PropertySheetServices& services, const ShaderPropertySheet& sheet) : m_Services(services), m_Sheet(sheet) {}

    const void* FindValues(int32_t name, ProgramValueKind kind, int32_t* outCount) const override;
    bool FindTexture(int32_t name, TextureID* outTexture, int32_t* outDimension, bool* outMultisampled) const override;
    int32_t FindTextureDefaultName(int32_t name) const override;
    bool FindBuffer(int32_t name, uint64_t* outHandle) const override;

private:
    const PropertySheetServices& m_Services;
    const ShaderPropertySheet& m_Sheet;
};
