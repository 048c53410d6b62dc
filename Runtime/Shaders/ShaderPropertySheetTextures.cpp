// The texture properties of a property sheet: the 36-byte texture record and the three auxiliary
// vectors ("_ST", "_TexelSize", "_HDR") that every texture property keeps in the vector section.
#include <cmath>
#include <cstring>

#include "Runtime/Core/StringFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/HDRDecodeValues.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Shaders/TexturePropertySource.h"

namespace
{
// Indexed by the Auxiliary value, so the order must match that enumeration. A texture property
// "_MainTex" gets the vectors "_MainTex_ST", "_MainTex_TexelSize" and "_MainTex_HDR".
const char* const kAuxiliarySuffixes[TexturePropertyNames::kAuxiliaryCount] = {"_ST", "_TexelSize", "_HDR"};
const Vector4f kDefaultScaleOffset(1, 1, 0, 0);
const Vector4f kDefaultTexelSize(1, 1, 1, 1);
// Largest distance from 1 (scale) or 0 (offset) that SnapScaleOffset still rounds away; the limit
// itself is included.
constexpr float kScaleOffsetSnap = 0.000001f;

const char* TextureDimensionName(int32_t dimension)
{
    // The position in this list is the dimension number: 2 gives "2D", 4 gives "cubemap", while 7
    // or -1 falls through to "Invalid".
    static const char* const kNames[] = {"NONE", "any", "2D", "3D", "cubemap", "texarray", "cubearray"};
    return dimension >= 0 && dimension < 7 ? kNames[dimension] : "Invalid";
}

Vector4f GammaDecodeValues() { return GetTextureHDRDecodeValues(0, false); }

int32_t& AuxiliaryField(TexturePropertyValue& record, TexturePropertyNames::Auxiliary which)
{
    return which == TexturePropertyNames::kScaleOffset ? record.scaleOffsetIndex
        : which == TexturePropertyNames::kTexelSize    ? record.texelSizeIndex
                                                       : record.hdrIndex;
}

// The cast only serves to reach the overload above. The index is returned by value, so the const
// record is never written.
int32_t AuxiliaryField(const TexturePropertyValue& record, TexturePropertyNames::Auxiliary which)
{
    return AuxiliaryField(const_cast<TexturePropertyValue&>(record), which);
}

// Scale and offset snap as pairs, each only when both of its components are within the limit. A
// scale of (1.0000005, 1) becomes (1, 1), but (1.0000005, 2) is left as it is.
Vector4f SnapScaleOffset(Vector4f value)
{
    if (std::fabs(value.x - 1) <= kScaleOffsetSnap && std::fabs(value.y - 1) <= kScaleOffsetSnap)
        value.x = value.y = 1;
    if (std::fabs(value.z) <= kScaleOffsetSnap && std::fabs(value.w) <= kScaleOffsetSnap)
        value.z = value.w = 0;
    return value;
}

TexturePropertyValue EmptyTextureRecord()
{
    TexturePropertyValue record;
    record.textureID = 0;
    record.dimension = 0;
    // 1 is "any" in TextureDimensionName; AssignTexture skips its dimension check for it, so an
    // undeclared property takes every kind of texture.
    record.declaredDimension = 1;
    record.depth = 0;
    record.multisampled = 0;
    record.defaultTextureName = FastPropertyName();
    // A negative index means the record has no such vector yet; SetTextureAuxiliary adds the
    // vector when it meets one.
    record.scaleOffsetIndex = -1;
    record.texelSizeIndex = -1;
    record.hdrIndex = -1;
    return record;
}
}

// Turns a record's offset back into a descriptor position by a linear search of the texture
// section. The setters hold the offset while they add vectors and ask for the position last,
// because additions can shift section bounds. Returns -1 if no texture descriptor has that offset.
int ShaderPropertySheet::TexturePositionOfRecord(uint32_t offset) const
{
    for (int i = GetSectionStart(kShaderPropTexture); i < GetSectionEnd(kShaderPropTexture); ++i)
    {
        if (GetShaderPropertyOffset(m_Descriptors[i]) == offset)
            return i;
    }
    return -1;
}

int ShaderPropertySheet::GetTextureAuxiliaryPosition(int texturePosition, TexturePropertyNames::Auxiliary which) const
{
    // Records store the index relative to the vector section. With that section starting at 5, a
    // stored 2 gives position 7; a missing vector gives -1 instead of a wrong position just before
    // the section.
    const int32_t relative = AuxiliaryField(GetTextureValue(texturePosition), which);
    return relative < 0 ? -1 : GetSectionStart(kShaderPropVector) + relative;
}

// Returns the byte offset of the record, or -1 if the property can't be added; the 64-bit result
// leaves room for every uint32_t offset beside -1. The declaration matters only for a new record:
// an existing one is returned unchanged.
int64_t ShaderPropertySheet::GetOrAddTextureRecord(const TexturePropertyNames& names, const TexturePropertyDeclaration* declaration)
{
    const int existing = FindProperty(names.name, kShaderPropTexture);
    if (existing >= 0)
        return GetShaderPropertyOffset(m_Descriptors[existing]);
    const int position = AddProperty(names.name, kShaderPropTexture, 1);
    if (position < 0)
        return -1;
    const uint32_t offset = GetShaderPropertyOffset(m_Descriptors[position]);
    TexturePropertyValue record = EmptyTextureRecord();
    if (declaration != nullptr)
    {
        record.declaredDimension = declaration->dimension;
        record.defaultTextureName = declaration->defaultTextureName;
    }
    // The record must be stored before the calls below, since SetTextureAuxiliary reads its
    // indices and needs the -1 values to know that the vectors have to be added.
    TextureRecordAt(offset) = record;
    SetTextureAuxiliary(offset, names, TexturePropertyNames::kScaleOffset, kDefaultScaleOffset);
    SetTextureAuxiliary(offset, names, TexturePropertyNames::kTexelSize, kDefaultTexelSize);
    SetTextureAuxiliary(offset, names, TexturePropertyNames::kHDRDecode, GammaDecodeValues());
    return offset;
}

int ShaderPropertySheet::GetOrAddTextureProperty(const TexturePropertyNames& names, const TexturePropertyDeclaration* declaration)
{
    const int64_t offset = GetOrAddTextureRecord(names, declaration);
    return offset < 0 ? -1 : TexturePositionOfRecord(static_cast<uint32_t>(offset));
}

// Writes one auxiliary vector of a record. The first write finds or adds the vector property and
// stores its index in the record; later writes go straight to the value through that index. It
// takes an offset, not a record reference, because adding a property can move the values.
void ShaderPropertySheet::SetTextureAuxiliary(uint32_t recordOffset, const TexturePropertyNames& names,
    TexturePropertyNames::Auxiliary which, const Vector4f& value)
{
    int32_t relative = AuxiliaryField(TextureRecordAt(recordOffset), which);
    if (relative < 0)
    {
        // A local copy: a name built here from the texture name and suffix is not stored back into
        // names. This happens only while the record lacks the vector.
        FastPropertyName name = names.auxiliary[which];
        if (!name.IsValid())
        {
            const core::string text = FormatString("%s%s", GetFastPropertyNameString(names.name), kAuxiliarySuffixes[which]);
            InitFastPropertyName(name, text.c_str());
        }
        // A vector that already exists under this name is adopted, and its old value is
        // overwritten below. On failure the index stays negative, so the next write tries again.
        const int position = FindOrAddProperty(name, kShaderPropVector, 1, kShaderPropertyNoFlags);
        if (position < 0)
            return;
        m_Descriptors[position] |= kShaderPropertyAuxiliaryBit;
        // Kept relative to the section start, so the index still holds when the whole vector
        // section shifts.
        relative = position - GetSectionStart(kShaderPropVector);
        // Adding the vector may have moved the values: look the record up again by its offset.
        AuxiliaryField(TextureRecordAt(recordOffset), which) = relative;
    }
    std::memcpy(GetValuePointer(GetSectionStart(kShaderPropVector) + relative), &value, sizeof(value));
}

void ShaderPropertySheet::AssignTexture(uint32_t recordOffset, FastPropertyName name, TextureID id, int32_t dimension,
    int32_t depth, int32_t multisampled)
{
    TexturePropertyValue& record = TextureRecordAt(recordOffset);
    record.textureID = static_cast<int32_t>(id);
    record.dimension = dimension;
    // A mismatch is only reported; the texture stays assigned. Declaring 2 (2D) and assigning 4
    // (cubemap) logs the error and still stores 4. Clearing with id 0 and dimension 0 is never
    // reported, nor is anything assigned to a property declared 1 (any).
    if ((id != 0 || dimension != 0) && record.declaredDimension != 1 && record.declaredDimension != dimension)
    {
        const core::string message = FormatString("Error assigning %s texture to %s texture property '%s': Dimensions must match",
            TextureDimensionName(dimension), TextureDimensionName(record.declaredDimension), GetFastPropertyNameString(name));
        DebugStringToFile(message.c_str(), __FILE__, __LINE__, kError);
    }
    record.depth = depth;
    // Only exactly 1 counts as multisampled; every other value, such as 4, is stored as 0.
    record.multisampled = multisampled == 1 ? 1 : 0;
}

// Resets the texture and the two vectors that describe it. The scale and offset belong to the
// property, not the texture, so they keep their values.
void ShaderPropertySheet::SetEmptyTexture(uint32_t recordOffset, const TexturePropertyNames& names)
{
    AssignTexture(recordOffset, names.name, 0, 0, 0, 0);
    SetTextureAuxiliary(recordOffset, names, TexturePropertyNames::kTexelSize, kDefaultTexelSize);
    SetTextureAuxiliary(recordOffset, names, TexturePropertyNames::kHDRDecode, GammaDecodeValues());
}

// Assigns a live texture and derives its texel size and HDR vectors. The property is added if
// needed, even for a null texture. The scale and offset of an existing property are not touched.
int ShaderPropertySheet::SetTexture(const TexturePropertyNames& names, const ITexturePropertySource* texture, uint32_t flags,
    TextureID explicitID)
{
    const int64_t found = GetOrAddTextureRecord(names, nullptr);
    if (found < 0)
        return -1;
    const uint32_t offset = static_cast<uint32_t>(found);
    if (texture == nullptr || texture->IsSampledSurfaceMemoryless())
    {
        SetEmptyTexture(offset, names);
        return TexturePositionOfRecord(offset);
    }
    // This flag switches the id and the size together, so the stored width and height come from
    // the same view of the texture as the id.
    const bool useIDField = (flags & kSetTextureUseIDField) != 0;
    TextureID id = useIDField ? texture->GetTextureIDField() : texture->GetTextureID();
    // A nonzero explicit id replaces only the id; dimension, depth, sizes and decode values still
    // come from the texture.
    if (explicitID != 0)
        id = explicitID;
    AssignTexture(offset, names.name, id, texture->GetDimension(), texture->GetDepth(), texture->GetBindTextureMS());
    const float width = static_cast<float>(useIDField ? texture->GetWidth() : texture->GetDataWidth());
    const float height = static_cast<float>(useIDField ? texture->GetHeight() : texture->GetDataHeight());
    // Layout is (texel width, texel height, width, height), the same as in SetTextureWithSize.
    SetTextureAuxiliary(offset, names, TexturePropertyNames::kTexelSize,
        Vector4f(texture->GetTexelSizeX(), texture->GetTexelSizeY(), width, height));
    const bool linear = ShaderPropertySheetUsesLinearColors() && texture->GetStoredColorSpace() == 1;
    SetTextureAuxiliary(offset, names, TexturePropertyNames::kHDRDecode, GetTextureHDRDecodeValues(texture->GetUsageMode(), linear));
    return TexturePositionOfRecord(offset);
}

// Takes texel size and decode values from the binding as they are, without deriving them. A
// binding with id 0 counts as empty, whatever its other fields hold.
int ShaderPropertySheet::SetTextureFromBinding(const TexturePropertyNames& names, const TextureBindingRecord* binding)
{
    const int64_t found = GetOrAddTextureRecord(names, nullptr);
    if (found < 0)
        return -1;
    const uint32_t offset = static_cast<uint32_t>(found);
    if (binding == nullptr || binding->textureID == 0)
    {
        SetEmptyTexture(offset, names);
        return TexturePositionOfRecord(offset);
    }
    AssignTexture(offset, names.name, binding->textureID, binding->dimension, binding->depth, binding->multisampled);
    SetTextureAuxiliary(offset, names, TexturePropertyNames::kTexelSize, binding->texelSize);
    SetTextureAuxiliary(offset, names, TexturePropertyNames::kHDRDecode, binding->hdrDecode);
    return TexturePositionOfRecord(offset);
}

int ShaderPropertySheet::SetTextureWithSize(const TexturePropertyNames& names, TextureID id, int32_t width, int32_t height,
    float texelWidth, float texelHeight)
{
    const int64_t found = GetOrAddTextureRecord(names, nullptr);
    if (found < 0)
        return -1;
    const uint32_t offset = static_cast<uint32_t>(found);
    // A nonzero id is always recorded as a 2D texture. With id 0 the size arguments are ignored
    // and the texel size falls back to (1, 1, 1, 1).
    AssignTexture(offset, names.name, id, id != 0 ? kTexDim2D : kTexDimNone, 0, 0);
    const Vector4f texelSize =
        id != 0 ? Vector4f(texelWidth, texelHeight, static_cast<float>(width), static_cast<float>(height)) : kDefaultTexelSize;
    SetTextureAuxiliary(offset, names, TexturePropertyNames::kTexelSize, texelSize);
    SetTextureAuxiliary(offset, names, TexturePropertyNames::kHDRDecode, GammaDecodeValues());
    return TexturePositionOfRecord(offset);
}

// Works from the plain name, so it adds no auxiliary vectors: a new record keeps -1 in all three
// indices until another setter needs them, and an existing record keeps its vectors with their old
// values.
int ShaderPropertySheet::SetTextureId(FastPropertyName name, TextureID id, int32_t dimension, int32_t depth)
{
    int position = FindProperty(name, kShaderPropTexture);
    if (position < 0)
    {
        position = AddProperty(name, kShaderPropTexture, 1);
        if (position < 0)
            return -1;
        *static_cast<TexturePropertyValue*>(GetValuePointer(position)) = EmptyTextureRecord();
    }
    // No property is added from here on, so position is still valid when it is returned.
    AssignTexture(GetShaderPropertyOffset(m_Descriptors[position]), name, id, dimension, depth, 0);
    return position;
}

int ShaderPropertySheet::SetTextureRecord(FastPropertyName name, const TexturePropertyValue& record)
{
    int position = FindProperty(name, kShaderPropTexture);
    if (position < 0)
    {
        position = AddProperty(name, kShaderPropTexture, 1);
        if (position < 0)
            return -1;
        *static_cast<TexturePropertyValue*>(GetValuePointer(position)) = EmptyTextureRecord();
    }
    // The three auxiliary indices are left out on purpose: they count within a sheet's own vector
    // section, so those in the given record need not fit this one. The dimension check of
    // AssignTexture is not run here.
    TexturePropertyValue& own = *static_cast<TexturePropertyValue*>(GetValuePointer(position));
    own.textureID = record.textureID;
    own.dimension = record.dimension;
    own.declaredDimension = record.declaredDimension;
    own.depth = record.depth;
    own.multisampled = record.multisampled;
    own.defaultTextureName = record.defaultTextureName;
    return position;
}

int ShaderPropertySheet::SetTextureScaleOffset(const TexturePropertyNames& names, float scaleX, float scaleY, float offsetX,
    float offsetY)
{
    const int64_t found = GetOrAddTextureRecord(names, nullptr);
    if (found < 0)
        return -1;
    const uint32_t offset = static_cast<uint32_t>(found);
    SetTextureAuxiliary(offset, names, TexturePropertyNames::kScaleOffset, SnapScaleOffset(Vector4f(scaleX, scaleY, offsetX, offsetY)));
    return TexturePositionOfRecord(offset);
}

// Changes one component and keeps the other three. The component must be 0 to 3, in the order
// scale x, scale y, offset x, offset y.
int ShaderPropertySheet::SetTextureScaleOffsetComponent(const TexturePropertyNames& names, int component, float value)
{
    const int64_t found = GetOrAddTextureRecord(names, nullptr);
    if (found < 0)
        return -1;
    const uint32_t offset = static_cast<uint32_t>(found);
    // Stands in when the record has no scale-offset vector yet, as after SetTextureId.
    Vector4f current = kDefaultScaleOffset;
    const int32_t relative = TextureRecordAt(offset).scaleOffsetIndex;
    if (relative >= 0)
        std::memcpy(&current, GetValuePointer(GetSectionStart(kShaderPropVector) + relative), sizeof(current));
    current[component] = value;
    // The whole vector is snapped, not just the new component: with (1, 2, 0, 0), setting
    // component 1 to 1.0000005 stores (1, 1, 0, 0).
    SetTextureAuxiliary(offset, names, TexturePropertyNames::kScaleOffset, SnapScaleOffset(current));
    return TexturePositionOfRecord(offset);
}

int ShaderPropertySheet::SetTextureAndScaleOffset(const TexturePropertyNames& names, const ITexturePropertySource* texture,
    const Vector2f& scale, const Vector2f& offset, uint32_t flags)
{
    // If the property can't be added, the call ends here without trying the scale and offset.
    if (SetTexture(names, texture, flags) < 0)
        return -1;
    return SetTextureScaleOffset(names, scale.x, scale.y, offset.x, offset.y);
}

// Copies a texture property with its auxiliary vectors from another sheet. If the source lacks the
// property, the result is -1 and this sheet is unchanged.
int ShaderPropertySheet::CopyTextureFrom(const TexturePropertyNames& names, const ShaderPropertySheet& source)
{
    const int sourcePosition = source.FindProperty(names.name, kShaderPropTexture);
    if (sourcePosition < 0)
        return -1;
    const TexturePropertyValue sourceRecord = source.GetTextureValue(sourcePosition);
    const int64_t found = GetOrAddTextureRecord(names, nullptr);
    if (found < 0)
        return -1;
    const uint32_t offset = static_cast<uint32_t>(found);
    TexturePropertyValue& record = TextureRecordAt(offset);
    record.textureID = sourceRecord.textureID;
    record.dimension = sourceRecord.dimension;
    record.declaredDimension = sourceRecord.declaredDimension;
    record.depth = sourceRecord.depth;
    record.multisampled = sourceRecord.multisampled;
    record.defaultTextureName = sourceRecord.defaultTextureName;
    // The source's indices count within its own vector section, so they can't be copied. The loop
    // below fills in this sheet's indices; an auxiliary the source lacks stays at -1.
    record.scaleOffsetIndex = -1;
    record.texelSizeIndex = -1;
    record.hdrIndex = -1;
    for (int which = 0; which < TexturePropertyNames::kAuxiliaryCount; ++which)
    {
        const auto auxiliary = static_cast<TexturePropertyNames::Auxiliary>(which);
        const int32_t sourceRelative = AuxiliaryField(sourceRecord, auxiliary);
        if (sourceRelative < 0)
            continue;
        const int sourceVector = source.GetSectionStart(kShaderPropVector) + sourceRelative;
        // The vector goes by the name it has in the source, not by names.auxiliary.
        const int position = FindOrAddProperty(source.GetName(sourceVector), kShaderPropVector, 1, kShaderPropertyNoFlags);
        if (position < 0)
            continue;
        m_Descriptors[position] |= source.GetDescriptor(sourceVector) & (kShaderPropertyColorBit | kShaderPropertyAuxiliaryBit);
        std::memcpy(GetValuePointer(position), source.GetValuePointer(sourceVector), sizeof(Vector4f));
        // The record is fetched again by offset, because the addition above may have left the
        // earlier reference pointing at moved values.
        AuxiliaryField(TextureRecordAt(offset), auxiliary) = position - GetSectionStart(kShaderPropVector);
    }
    return TexturePositionOfRecord(offset);
}

// Only the id is cleared. Dimension, depth and the auxiliary vectors keep describing the former
// texture, unlike after SetEmptyTexture.
void ShaderPropertySheet::ClearTextureReferences(TextureID id)
{
    for (int i = GetSectionStart(kShaderPropTexture); i < GetSectionEnd(kShaderPropTexture); ++i)
    {
        TexturePropertyValue& record = *static_cast<TexturePropertyValue*>(GetValuePointer(i));
        if (static_cast<TextureID>(record.textureID) == id)
            record.textureID = 0;
    }
}
