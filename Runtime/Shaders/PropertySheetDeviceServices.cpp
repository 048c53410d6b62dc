/*
 * Forwards the device layer's property sheet calls to ShaderPropertySheet and translates between
 * two ways of counting. Callers name a property by its kind and an index inside that kind's
 * section, while the sheet uses one position across all sections, so the methods here add or
 * subtract the section start. Kinds arrive as plain integers and are cast back without a check. A
 * registration object installs the service at start-up and removes it at shutdown, through a
 * pointer in the shared device services.
 */
#include "Runtime/Shaders/PropertySheetDeviceServices.h"

#include "Runtime/Core/RuntimeInitialize.h"
#include "Runtime/GfxDevice/GfxDeviceServices.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

namespace
{
// The single instance; its address also tells removal whether this service is still the installed
// one.
ShaderPropertySheetDeviceServices s_Services;

ShaderPropertyKind KindOf(int kind) { return static_cast<ShaderPropertyKind>(kind); }

// Sheets handed to the device are shared: their reference count is the only thing changed
// through a const pointer.
ShaderPropertySheet& Shared(const ShaderPropertySheet& sheet) { return const_cast<ShaderPropertySheet&>(sheet); }

void InstallCallback(void*) { InstallPropertySheetDeviceServices(); }
void RemoveCallback(void*) { RemovePropertySheetDeviceServices(); }
RuntimeInitRegistration s_DeviceServicesInit(&InstallCallback, &RemoveCallback, kRuntimeInitOrderDefault);
}

// Gives an index inside the section: with a section starting at 5, a hit at position 7 returns 2.
// A miss is caught before the subtraction, which would turn -1 into -6.
int ShaderPropertySheetDeviceServices::FindProperty(const ShaderPropertySheet& sheet, int32_t name, int kind) const
{
    const int position = sheet.FindProperty(FastPropertyName{name}, KindOf(kind));
    return position < 0 ? -1 : position - sheet.GetSectionStart(KindOf(kind));
}

// The section end is exclusive, so a section from 5 to 8 holds 3 properties and an empty one gives
// 0.
int ShaderPropertySheetDeviceServices::PropertyCount(const ShaderPropertySheet& sheet, int kind) const
{
    return sheet.GetSectionEnd(KindOf(kind)) - sheet.GetSectionStart(KindOf(kind));
}

// The index must be below PropertyCount for the same kind; nothing here checks it. Offset and
// array length are both unpacked from one descriptor, and the offset is the one ValueFloats takes.
SheetProperty ShaderPropertySheetDeviceServices::PropertyAt(const ShaderPropertySheet& sheet, int kind, int index) const
{
    const int position = sheet.GetSectionStart(KindOf(kind)) + index;
    const uint32_t descriptor = sheet.GetDescriptor(position);
    SheetProperty property;
    property.name = sheet.GetName(position).index;
    property.valueOffset = GetShaderPropertyOffset(descriptor);
    property.arrayLength = uint32_t(GetShaderPropertyArraySize(descriptor));
    return property;
}

const float* ShaderPropertySheetDeviceServices::ValueFloats(const ShaderPropertySheet& sheet, uint32_t valueOffset) const
{
    // Values are 16-byte aligned in the buffer and floats are stored at 4-byte offsets.
    return reinterpret_cast<const float*>(sheet.GetValueData() + valueOffset);
}

SheetTexture ShaderPropertySheetDeviceServices::TextureAt(const ShaderPropertySheet& sheet, int index) const
{
    const TexturePropertyValue& value = sheet.GetTextureValue(sheet.GetSectionStart(kShaderPropTexture) + index);
    SheetTexture texture;
    texture.textureID = static_cast<uint32_t>(value.textureID);
    texture.dimension = value.dimension;
    texture.multisampled = value.multisampled != 0;
    texture.defaultTextureName = value.defaultTextureName.index;
    return texture;
}

uint32_t ShaderPropertySheetDeviceServices::BufferAt(const ShaderPropertySheet& sheet, int index) const
{
    return *static_cast<const uint32_t*>(sheet.GetValuePointer(sheet.GetSectionStart(kShaderPropBuffer) + index));
}

void ShaderPropertySheetDeviceServices::Retain(const ShaderPropertySheet& sheet) { Shared(sheet).Retain(); }

void ShaderPropertySheetDeviceServices::Release(const ShaderPropertySheet& sheet) { Shared(sheet).Release(); }

ShaderPropertySheet* ShaderPropertySheetDeviceServices::CreateSheet() { return ORVAN_NEW(ShaderPropertySheet, kMemShader, kMemShader); }

size_t ShaderPropertySheetDeviceServices::FlattenedSize(const ShaderPropertySheet& sheet) const { return sheet.GetFlattenedSize(); }

void ShaderPropertySheetDeviceServices::Flatten(const ShaderPropertySheet& sheet, void* destination) const { sheet.Flatten(destination); }

ShaderPropertySheet* ShaderPropertySheetDeviceServices::CreateSheetFromFlattened(const void* block, size_t size)
{
    ShaderPropertySheet* sheet = ORVAN_NEW(ShaderPropertySheet, kMemShader, kMemShader);
    if (sheet->AdoptFlattened(block, size))
        return sheet;
    // A refused block drops the new sheet through its reference count, so the caller gets null and
    // owns nothing. On success the sheet is returned without a further Retain.
    sheet->Release();
    return nullptr;
}

void ShaderPropertySheetDeviceServices::SetFloat(ShaderPropertySheet& sheet, int32_t name, float value) { sheet.SetFloat(FastPropertyName{name}, value); }

// The index applies to the source only. The destination is addressed by name, so the property may
// sit at a different position there.
void ShaderPropertySheetDeviceServices::CopyProperty(ShaderPropertySheet& sheet, const ShaderPropertySheet& source, int kind, int index)
{
    const int position = source.GetSectionStart(KindOf(kind)) + index;
    const FastPropertyName name = source.GetName(position);
    switch (KindOf(kind))
    {
    case kShaderPropTexture: sheet.SetTextureRecord(name, source.GetTextureValue(position)); break;
    case kShaderPropBuffer: sheet.SetBuffer(name, *static_cast<const uint32_t*>(source.GetValuePointer(position))); break;
    // Kinds other than texture and buffer are copied as raw values, with the element count taken
    // from the source descriptor.
    default: sheet.SetArray(name, KindOf(kind), source.GetValuePointer(position), GetShaderPropertyArraySize(source.GetDescriptor(position))); break;
    }
}

void InstallPropertySheetDeviceServices() { GetGfxDeviceServices().propertySheets = &s_Services; }

void RemovePropertySheetDeviceServices()
{
    GfxDeviceServices& services = GetGfxDeviceServices();
    // A different service installed in the meantime is left in place.
    if (services.propertySheets == &s_Services)
        services.propertySheets = nullptr;
}
