#pragma once
// The property-sheet operations the device layer uses: instanced drawing reads renderer and
// per-call sheets and builds small temporary ones. Sheets belong to the shader module, which
// installs these when it starts (GfxDeviceServices::propertySheets); the device layer sees a
// sheet only as an opaque pointer.
#include <cstddef>
#include <cstdint>

class ShaderPropertySheet;

enum PropertySheetKind : int
{
    kSheetKindFloat = 0,
    kSheetKindVector = 1,
    kSheetKindMatrix = 2,
    kSheetKindTexture = 3,
    kSheetKindBuffer = 4,
    kSheetKindCount = 5,
};

struct SheetProperty
{
    int32_t name = -1;
    uint32_t valueOffset = 0;
    // Elements of an array property; 1 for a single value.
    uint32_t arrayLength = 0;
};

// What a texture property binds.
struct SheetTexture
{
    uint32_t textureID = 0;
    int32_t dimension = 0;
    bool multisampled = false;
    // The built-in texture name bound while the property holds no fitting texture; -1 for none.
    int32_t defaultTextureName = -1;
};

class PropertySheetServices
{
public:
    virtual ~PropertySheetServices() = default;
    // Implementations override every member; the base gives the answers of no sheet module: no property, nothing kept.
    // The first property of the name in the kind's section: its index in that section, or -1.
    virtual int FindProperty(const ShaderPropertySheet& /*sheet*/, int32_t /*name*/, int /*kind*/) const { return -1; }
    virtual int PropertyCount(const ShaderPropertySheet& /*sheet*/, int /*kind*/) const { return 0; }
    virtual SheetProperty PropertyAt(const ShaderPropertySheet& /*sheet*/, int /*kind*/, int /*index*/) const { return {}; }
    // The values from a value offset on (floats, vectors and matrices are stored as floats).
    virtual const float* ValueFloats(const ShaderPropertySheet& /*sheet*/, uint32_t /*valueOffset*/) const { return nullptr; }
    // The texture or buffer property at an index of its section.
    virtual SheetTexture TextureAt(const ShaderPropertySheet& /*sheet*/, int /*index*/) const { return {}; }
    virtual uint32_t BufferAt(const ShaderPropertySheet& /*sheet*/, int /*index*/) const { return 0; }
    // Shared references; the last release destroys the sheet.
    virtual void Retain(const ShaderPropertySheet& /*sheet*/) {}
    virtual void Release(const ShaderPropertySheet& /*sheet*/) {}
    // An empty sheet holding one reference.
    virtual ShaderPropertySheet* CreateSheet() { return nullptr; }
    virtual void SetFloat(ShaderPropertySheet& /*sheet*/, int32_t /*name*/, float /*value*/) {}
    // Copies one property of another sheet: a whole array, or a texture or buffer as it is.
    virtual void CopyProperty(ShaderPropertySheet& /*sheet*/, const ShaderPropertySheet& /*source*/, int /*kind*/, int /*index*/) {}
    // The sheet as one block of bytes, and a sheet (holding one reference) read from such a block,
    // which must outlive it; null when the block does not hold a sheet. A service without the
    // flattened form answers 0 and null.
    virtual size_t FlattenedSize(const ShaderPropertySheet&) const { return 0; }
    virtual void Flatten(const ShaderPropertySheet&, void*) const {}
    virtual ShaderPropertySheet* CreateSheetFromFlattened(const void*, size_t) { return nullptr; }
};

// The installed services; null until the shader module starts.
PropertySheetServices* GetPropertySheetServices();
