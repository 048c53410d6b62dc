#pragma once
// Where a shader parameter's value comes from: the first sheet (normally the material's), the
// second (the pass context's globals), the device's built-in values, or a default. A missing value
// never fails a draw; it takes the default of its kind.
#include <cstdint>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

enum PropertyValueSource : int32_t
{
    kPropertySourceFirstSheet = 0,
    kPropertySourceSecondSheet = 1,
    kPropertySourceBuiltin = 2,
    kPropertySourceNoName = 3,
    kPropertySourceNotFound = 4,
};

struct PropertyValueRef
{
    const void* value;
    // The value's byte offset in its sheet, the built-in position, or -1.
    int32_t position;
    int32_t arraySize;
    int32_t source;
};

// The fields a sheet's texture value and a device built-in texture entry share, in this order.
struct TextureValueFields
{
    int32_t textureID;
    int32_t dimension;
    int32_t declaredDimension;
    int32_t depth;
    int32_t multisampled;
    FastPropertyName defaultTextureName;
};

// The default texture of each dimension. Textures register theirs when they start; without one the
// default binds texture 0 (no texture) of the dimension.
using DefaultTextureQuery = const TextureValueFields* (*)(int dimension);
void SetDefaultTextureQuery(DefaultTextureQuery query);
const TextureValueFields& GetDefaultTextureValue(int dimension);

// The built-in values the lookups read: those of the device the caller draws with.
const BuiltinShaderParams* GetCurrentBuiltinParams();

// Either sheet may be null. The built-ins default to the current device's.
PropertyValueRef FindFloatProperty(const ShaderPropertySheet* first, const ShaderPropertySheet* second, FastPropertyName name,
    const BuiltinShaderParams* builtins = GetCurrentBuiltinParams());
PropertyValueRef FindVectorProperty(const ShaderPropertySheet* first, const ShaderPropertySheet* second, FastPropertyName name,
    const BuiltinShaderParams* builtins = GetCurrentBuiltinParams());
PropertyValueRef FindMatrixProperty(const ShaderPropertySheet* first, const ShaderPropertySheet* second, FastPropertyName name,
    const BuiltinShaderParams* builtins = GetCurrentBuiltinParams());
// A buffer entry holding handle 0 does not count.
PropertyValueRef FindBufferProperty(const ShaderPropertySheet* first, const ShaderPropertySheet* second, FastPropertyName name);

