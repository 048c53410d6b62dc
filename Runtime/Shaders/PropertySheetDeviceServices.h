#pragma once
// The device layer reads and builds property sheets through PropertySheetServices; this is that
// service over ShaderPropertySheet. It is installed into the device services at start-up and
// removed at shutdown; tests install it with a ScopedPropertySheetDeviceServices.
#include "Runtime/GfxDevice/PropertySheetServices.h"

class ShaderPropertySheetDeviceServices final : public PropertySheetServices
{
public:
    int FindProperty(const ShaderPropertySheet& sheet, int32_t name, int kind) const override;
    int PropertyCount(const ShaderPropertySheet& sheet, int kind) const override;
    SheetProperty PropertyAt(const ShaderPropertySheet& sheet, int kind, int index) const override;
    const float* ValueFloats(const ShaderPropertySheet& sheet, uint32_t valueOffset) const override;
    SheetTexture TextureAt(const ShaderPropertySheet& sheet, int index) const override;
    uint32_t BufferAt(const ShaderPropertySheet& sheet, int index) const override;
    void Retain(const ShaderPropertySheet& sheet) override;
    void Release(const ShaderPropertySheet& sheet) override;
    ShaderPropertySheet* CreateSheet() override;
    void SetFloat(ShaderPropertySheet& sheet, int32_t name, float value) override;
    void CopyProperty(ShaderPropertySheet& sheet, const ShaderPropertySheet& source, int kind, int index) override;
    size_t FlattenedSize(const ShaderPropertySheet& sheet) const override;
    void Flatten(const ShaderPropertySheet& sheet, void* destination) const override;
    ShaderPropertySheet* CreateSheetFromFlattened(const void* block, size_t size) override;
};

// Puts the sheet service into the device services, or takes it out when it is the one there.
void InstallPropertySheetDeviceServices();
void RemovePropertySheetDeviceServices();
