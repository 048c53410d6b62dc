/*
 * Resolves a shader parameter to a value pointer, a position, an array length and a source tag.
 * The float, vector and matrix lookups share FindValue: a built-in name goes to the device's
 * tables, another valid name to the first sheet and then the second, and a miss yields a static
 * default. Buffers take their own path because a zero handle counts as a miss. Results point into
 * a sheet, the device's tables or static storage, so one taken from a sheet must be used before
 * that sheet changes or goes away.
 */
#include "Runtime/Shaders/ShaderPropertyLookup.h"

#include <atomic>
#include <cstddef>

#include "Runtime/GfxDevice/BuiltinParamNames.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Logging/LogAssert.h"

// These checks stop the build when the shared leading fields of a sheet's record, a built-in entry
// and TextureValueFields drift apart; a pointer to one could then no longer be read as another.
static_assert(offsetof(TexturePropertyValue, textureID) == offsetof(TextureValueFields, textureID));
static_assert(offsetof(TexturePropertyValue, multisampled) == offsetof(TextureValueFields, multisampled));
static_assert(offsetof(TexturePropertyValue, defaultTextureName) == offsetof(TextureValueFields, defaultTextureName));
static_assert(sizeof(BuiltinShaderParams::texEnvs[0]) == sizeof(TextureValueFields));

namespace
{
std::atomic<DefaultTextureQuery> s_DefaultTextureQuery{nullptr};

const float kZeroVector[4] = {0.0f, 0.0f, 0.0f, 0.0f};

// Built on the first call and kept from then on, so its address can be handed out as a default
// value.
const Matrix4x4f& IdentityMatrix()
{
    static const Matrix4x4f identity = [] {
        Matrix4x4f m;
        m.SetIdentity();
        return m;
    }();
    return identity;
}

const uint32_t kZeroHandle = 0;

PropertyValueRef Ref(const void* value, int32_t position, int32_t arraySize, int32_t source)
{
    return PropertyValueRef{value, position, arraySize, source};
}

// The built-in value of a tagged name, whatever kind was asked for; null for a position past its table.
bool FindBuiltinValue(FastPropertyName name, const BuiltinShaderParams* builtins, PropertyValueRef& out)
{
    // With no device there are no tables, and FindValue then falls back to the default of the
    // kind.
    if (builtins == nullptr)
        return false;
    const int32_t position = name.BuiltinPosition();
    switch (name.Tag())
    {
    case kBuiltinVectorTag:
        if (position >= BuiltinShaderParams::kVectorCount)
            return false;
        out = Ref(&builtins->vectors[position], position, GetBuiltinVectorArraySize(position), kPropertySourceBuiltin);
        return true;
    case kBuiltinMatrixTag:
        if (position >= BuiltinShaderParams::kMatrixCount)
            return false;
        out = Ref(&builtins->matrices[position], position, GetBuiltinMatrixArraySize(position), kPropertySourceBuiltin);
        return true;
    case kBuiltinTextureTag:
        if (position >= BuiltinShaderParams::kTexEnvCount)
            return false;
        out = Ref(builtins->texEnvs[position], position, 1, kPropertySourceBuiltin);
        return true;
    default:
        return false;
    }
}

bool FindInSheet(const ShaderPropertySheet* sheet, FastPropertyName name, ShaderPropertyKind kind, int32_t source, PropertyValueRef& out)
{
    if (sheet == nullptr)
        return false;
    const int position = sheet->FindProperty(name, kind);
    if (position < 0)
        return false;
    const uint32_t descriptor = sheet->GetDescriptor(position);
    // The reference carries the byte offset rather than the sheet position, because a later
    // insertion can shift positions while the offset stays the same.
    out = Ref(sheet->GetValuePointer(position), static_cast<int32_t>(GetShaderPropertyOffset(descriptor)),
        GetShaderPropertyArraySize(descriptor), source);
    return true;
}

PropertyValueRef FindValue(const ShaderPropertySheet* first, const ShaderPropertySheet* second, FastPropertyName name,
    ShaderPropertyKind kind, const void* defaultValue, const BuiltinShaderParams* builtins)
{
    if (!name.IsValid())
        return Ref(defaultValue, -1, 1, kPropertySourceNoName);
    PropertyValueRef found;
    // A tagged name is settled in this branch: the sheets are not searched for it, even when the
    // built-in lookup fails.
    if (name.IsBuiltin())
    {
        if (FindBuiltinValue(name, builtins, found))
            return found;
        return Ref(defaultValue, -1, 1, kPropertySourceNotFound);
    }
    // The first sheet wins when both hold the name, since the second is searched only after a miss
    // in the first.
    if (FindInSheet(first, name, kind, kPropertySourceFirstSheet, found) || FindInSheet(second, name, kind, kPropertySourceSecondSheet, found))
        return found;
    return Ref(defaultValue, -1, 1, kPropertySourceNotFound);
}

}

void SetDefaultTextureQuery(DefaultTextureQuery query)
{
    s_DefaultTextureQuery.store(query, std::memory_order_release);
}

const TextureValueFields& GetDefaultTextureValue(int dimension)
{
    if (DefaultTextureQuery query = s_DefaultTextureQuery.load(std::memory_order_acquire))
    {
        // The query may return null for a dimension, which falls through to the texture 0 entries
        // below.
        if (const TextureValueFields* value = query(dimension))
            return *value;
    }
    static const TextureValueFields kNoTexture[kTexDimCubeArray + 1] = {
        {0, kTexDimNone, kTexDimNone, 0, 0, {}}, {0, kTexDimAny, kTexDimAny, 0, 0, {}}, {0, kTexDim2D, kTexDim2D, 0, 0, {}},
        {0, kTexDim3D, kTexDim3D, 0, 0, {}}, {0, kTexDimCUBE, kTexDimCUBE, 0, 0, {}}, {0, kTexDim2DArray, kTexDim2DArray, 0, 0, {}},
        {0, kTexDimCubeArray, kTexDimCubeArray, 0, 0, {}}};
    // The dimension is the row index, so the rows must stay in enumerator order. A value outside
    // the table, such as -1, takes the kTexDimNone row.
    return kNoTexture[dimension >= 0 && dimension <= kTexDimCubeArray ? dimension : kTexDimNone];
}

const BuiltinShaderParams* GetCurrentBuiltinParams()
{
    GfxDevice* device = GetGfxDeviceInstancePointer();
    return device != nullptr ? &device->GetBuiltinParams() : nullptr;
}

PropertyValueRef FindFloatProperty(const ShaderPropertySheet* first, const ShaderPropertySheet* second, FastPropertyName name,
    const BuiltinShaderParams* builtins)
{
    // The float default points at the first of the four zeros that also serve as the vector
    // default.
    return FindValue(first, second, name, kShaderPropFloat, kZeroVector, builtins);
}

PropertyValueRef FindVectorProperty(const ShaderPropertySheet* first, const ShaderPropertySheet* second, FastPropertyName name,
    const BuiltinShaderParams* builtins)
{
    return FindValue(first, second, name, kShaderPropVector, kZeroVector, builtins);
}

PropertyValueRef FindMatrixProperty(const ShaderPropertySheet* first, const ShaderPropertySheet* second, FastPropertyName name,
    const BuiltinShaderParams* builtins)
{
    // A missing matrix becomes the identity, not zeros, so transforming by it changes nothing.
    return FindValue(first, second, name, kShaderPropMatrix, &IdentityMatrix(), builtins);
}

PropertyValueRef FindBufferProperty(const ShaderPropertySheet* first, const ShaderPropertySheet* second, FastPropertyName name)
{
    if (!name.IsValid())
        return Ref(&kZeroHandle, -1, 1, kPropertySourceNoName);
    PropertyValueRef found;
    // The handle is read only after a hit, as found is not filled on a miss. A first sheet holding
    // 0 and a second holding 7 give 7 with the second sheet as source.
    if (FindInSheet(first, name, kShaderPropBuffer, kPropertySourceFirstSheet, found) && *static_cast<const uint32_t*>(found.value) != 0)
        return found;
    if (FindInSheet(second, name, kShaderPropBuffer, kPropertySourceSecondSheet, found) && *static_cast<const uint32_t*>(found.value) != 0)
        return found;
    return Ref(&kZeroHandle, -1, 1, kPropertySourceNotFound);
}


