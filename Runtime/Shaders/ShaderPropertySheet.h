#pragma once
// ShaderPropertySheet: a compact set of shader property values (a material's properties, the
// global properties, per-object overrides, a dispatch's bindings). Each property is a name, a
// 32-bit descriptor and value bytes in one shared buffer; properties are grouped by kind in
// sections (floats, vectors, matrices, textures, buffers) so a lookup scans one kind only.
//
//     ShaderPropertySheet sheet(kMemShader);
//     sheet.SetVector(color, rgba, kShaderPropertyColor);   // stored linear in linear projects
//     int position = sheet.FindProperty(color, kShaderPropVector);
//     sheet.GetVector(position);                              // gamma again
//
// Value offsets never move (values are only appended); positions do, when a property of an
// earlier kind is added, so nothing outside the sheet keeps positions.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Core/ThreadSharedObject.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Memory/MemLabel.h"
#include "Runtime/Shaders/FastPropertyName.h"

class ITexturePropertySource;

enum ShaderPropertyKind : int32_t
{
    kShaderPropFloat = 0,
    kShaderPropVector = 1,
    kShaderPropMatrix = 2,
    kShaderPropTexture = 3,
    kShaderPropBuffer = 4,
    kShaderPropKindCount = 5,
};

// Flags of the setters.
enum ShaderPropertyFlags : uint32_t
{
    kShaderPropertyNoFlags = 0,
    kShaderPropertyColor = 1,          // the value is a colour
    kShaderPropertyKnownAbsent = 2,    // the caller knows the sheet lacks the name: add without looking
};

// Descriptor word: value offset, array length and two flags.
constexpr uint32_t kShaderPropertyOffsetMask = 0x000FFFFFu;
constexpr int kShaderPropertyArraySizeShift = 20;
constexpr uint32_t kShaderPropertyArraySizeMask = 0x3FFu;
constexpr uint32_t kShaderPropertyColorBit = 0x40000000u;
constexpr uint32_t kShaderPropertyAuxiliaryBit = 0x80000000u;
constexpr int kShaderPropertyMaxArraySize = 1023;

inline uint32_t GetShaderPropertyOffset(uint32_t descriptor) { return descriptor & kShaderPropertyOffsetMask; }
inline int GetShaderPropertyArraySize(uint32_t descriptor)
{
    return static_cast<int>((descriptor >> kShaderPropertyArraySizeShift) & kShaderPropertyArraySizeMask);
}
inline bool IsShaderPropertyColor(uint32_t descriptor) { return (descriptor & kShaderPropertyColorBit) != 0; }
inline bool IsShaderPropertyAuxiliary(uint32_t descriptor) { return (descriptor & kShaderPropertyAuxiliaryBit) != 0; }

// Bytes of one element of a kind.
int GetShaderPropertyElementSize(ShaderPropertyKind kind);

// The value of a texture property, nine 32-bit fields. The auxiliary positions are relative to
// the start of the vector section (vectors are only appended, so they stay valid).
struct TexturePropertyValue
{
    int32_t textureID;
    int32_t dimension;
    int32_t declaredDimension;
    int32_t depth;
    int32_t multisampled;
    FastPropertyName defaultTextureName;
    int32_t scaleOffsetIndex;
    int32_t texelSizeIndex;
    int32_t hdrIndex;
};
static_assert(sizeof(TexturePropertyValue) == 36);

// The names of a texture property and its three auxiliary vectors; an auxiliary name left -1 is
// the texture's name with "_ST", "_TexelSize" or "_HDR" appended.
struct TexturePropertyNames
{
    enum Auxiliary
    {
        kScaleOffset = 0,
        kTexelSize = 1,
        kHDRDecode = 2,
        kAuxiliaryCount = 3,
    };

    TexturePropertyNames() = default;
    explicit TexturePropertyNames(FastPropertyName texture) : name(texture) {}

    FastPropertyName name;
    FastPropertyName auxiliary[kAuxiliaryCount];
};

// What a shader declares of a texture property: the dimension it expects (1 accepts any) and
// the default texture's name.
struct TexturePropertyDeclaration
{
    int32_t dimension = 1;
    FastPropertyName defaultTextureName;
};

// The binding record a sheet takes a texture from (the texture snapshot of the render paths is
// TextureBindingInfo, Runtime/Graphics/Texture.h).
struct TextureBindingRecord
{
    TextureID textureID = 0;
    int32_t dimension = 0;
    int32_t depth = 0;
    uint8_t multisampled = 0;
    Vector4f texelSize{1, 1, 1, 1};
    Vector4f hdrDecode{1, 1, 0, 0};
};

// How SetTexture reads the texture.
enum SetTextureFlags : uint32_t
{
    kSetTextureUseQueries = 0,      // the texture's ID query and its data size
    kSetTextureUseIDField = 1,      // the texture's ID field and its size
};

// Colour conversion of the sheet's colour values: only in linear projects.
bool ShaderPropertySheetUsesLinearColors();

class ShaderPropertySheet : public ThreadSharedObject<ShaderPropertySheet>
{
public:
    explicit ShaderPropertySheet(MemLabelId label);
    // Everything of the source but its reference count, under a label of our own.
    ShaderPropertySheet(MemLabelId label, const ShaderPropertySheet& source);
    ~ShaderPropertySheet() override;

    // True while added properties wait to be merged (see DynamicPropertySheet).
    virtual bool HasPendingEntries() const { return false; }
    // True when properties outside the sheet's layout were recorded (see DynamicPropertySheet).
    virtual bool HasExtraProperties() const { return false; }

    // Lookups: the first entry of the kind with the name, or -1.
    int FindProperty(FastPropertyName name, ShaderPropertyKind kind) const;
    bool HasProperty(FastPropertyName name) const;

    // Adds the name at the end of its kind's section with length elements of uninitialised value
    // bytes; returns its position, or -1 when the values no longer fit the descriptor's offset
    // range (1 MiB), after an error.
    int AddProperty(FastPropertyName name, ShaderPropertyKind kind, int arraySize);
    int FindOrAddProperty(FastPropertyName name, ShaderPropertyKind kind, int arraySize, uint32_t flags);

    // Setters find or add the property; with kShaderPropertyColor the descriptor is marked a
    // colour, and a colour's r, g, b are stored linear in linear projects. A property once marked
    // stays a colour.
    void SetFloat(FastPropertyName name, float value, uint32_t flags = kShaderPropertyNoFlags);
    void SetVector(FastPropertyName name, const Vector4f& value, uint32_t flags = kShaderPropertyNoFlags);
    void SetVectorComponent(FastPropertyName name, int component, float value, const Vector4f& defaultValue,
        uint32_t flags = kShaderPropertyNoFlags);
    void SetMatrix(FastPropertyName name, const Matrix4x4f& value, uint32_t flags = kShaderPropertyNoFlags);
    void SetBuffer(FastPropertyName name, uint32_t handle, uint32_t flags = kShaderPropertyNoFlags);
    // Array values (count elements of the kind; zeros when data is null), capped at 1023 and at
    // the length the property was created with, each cap with a warning. No colour conversion.
    // Returns the position, -1 when count is 0 or the kind is texture (textures are set one by one).
    int SetArray(FastPropertyName name, ShaderPropertyKind kind, const void* data, int count);

    // Stored values, converted back to gamma when the descriptor is a colour.
    float GetFloat(int position) const;
    Vector4f GetVector(int position) const;

    // Texture properties. A new texture property starts empty ({0, 0, 1, 0, 0, -1}, or what the
    // declaration says) and gets its three auxiliary vectors at their defaults. Assigning a
    // texture whose dimension the declaration does not accept logs an error and stores it all the
    // same. Each returns the texture's position (-1 when it cannot be added).
    int GetOrAddTextureProperty(const TexturePropertyNames& names, const TexturePropertyDeclaration* declaration = nullptr);
    // No texture, or one whose sampled surface is memoryless, leaves the property empty. A non-zero
    // explicit ID replaces the texture's.
    int SetTexture(const TexturePropertyNames& names, const ITexturePropertySource* texture,
        uint32_t flags = kSetTextureUseIDField, TextureID explicitID = 0);
    int SetTextureFromBinding(const TexturePropertyNames& names, const TextureBindingRecord* binding);
    int SetTextureWithSize(const TexturePropertyNames& names, TextureID id, int32_t width, int32_t height, float texelWidth,
        float texelHeight);
    // Only the texture fields: no auxiliary vectors are made.
    int SetTextureId(FastPropertyName name, TextureID id, int32_t dimension, int32_t depth);
    // The texture fields and default texture name of a record; the auxiliary positions stay ours.
    int SetTextureRecord(FastPropertyName name, const TexturePropertyValue& record);
    // Scale and offset go to "_ST"; a pair within 0.000001 of (1, 1) or (0, 0) is stored exactly so.
    int SetTextureScaleOffset(const TexturePropertyNames& names, float scaleX, float scaleY, float offsetX, float offsetY);
    int SetTextureScaleOffsetComponent(const TexturePropertyNames& names, int component, float value);
    int SetTextureAndScaleOffset(const TexturePropertyNames& names, const ITexturePropertySource* texture, const Vector2f& scale,
        const Vector2f& offset, uint32_t flags = kSetTextureUseIDField);
    // Copies a texture property and its auxiliary vectors (values as stored) from a sheet that has
    // it; nothing happens when the source lacks it.
    int CopyTextureFrom(const TexturePropertyNames& names, const ShaderPropertySheet& source);
    // Every texture property holding the ID is emptied (the texture is going away).
    void ClearTextureReferences(TextureID id);
    // An auxiliary vector's value; -1 position when it has not been made.
    int GetTextureAuxiliaryPosition(int texturePosition, TexturePropertyNames::Auxiliary which) const;

    // Whole sheet.
    void CopyFrom(const ShaderPropertySheet& source);
    void Clear(bool keepMemory);
    void ReserveProperties(int count);
    void ReserveValues(size_t bytes);
    // Hashes the names, descriptors and values; setters leave the hashes alone.
    uint32_t ComputeHash();

    // The flattened form: section starts, names, descriptors, values, hash and layout hash in one
    // 4-byte aligned block that the threaded device copies whole.
    size_t GetFlattenedSize() const;
    void Flatten(void* destination) const;
    // Makes the sheet a read-only view of a flattened block that outlives it. False (the sheet
    // left empty) when the block's size does not match its contents.
    bool AdoptFlattened(const void* block, size_t byteSize);

    // Layout.
    int GetPropertyCount() const { return m_SectionStarts[kShaderPropKindCount]; }
    int GetSectionStart(ShaderPropertyKind kind) const { return m_SectionStarts[kind]; }
    int GetSectionEnd(ShaderPropertyKind kind) const { return m_SectionStarts[kind + 1]; }
    const int32_t* GetSectionStarts() const { return m_SectionStarts; }
    const FastPropertyName* GetNames() const { return m_Names.data(); }
    const uint32_t* GetDescriptors() const { return m_Descriptors.data(); }
    FastPropertyName GetName(int position) const { return m_Names[position]; }
    uint32_t GetDescriptor(int position) const { return m_Descriptors[position]; }
    const uint8_t* GetValueData() const { return m_Values.data(); }
    size_t GetValueSize() const { return m_Values.size(); }
    uint32_t GetHash() const { return m_Hash; }
    uint32_t GetLayoutHash() const { return m_LayoutHash; }
    uint8_t GetFlag() const { return m_Flag; }

    // The value bytes of a property.
    const void* GetValuePointer(int position) const { return m_Values.data() + GetShaderPropertyOffset(m_Descriptors[position]); }
    void* GetValuePointer(int position) { return m_Values.data() + GetShaderPropertyOffset(m_Descriptors[position]); }
    const TexturePropertyValue& GetTextureValue(int position) const
    {
        return *static_cast<const TexturePropertyValue*>(GetValuePointer(position));
    }

protected:
    // Raw value bytes at an offset (for kinds that build values in place).
    uint8_t* ValueAt(uint32_t offset) { return m_Values.data() + offset; }
    // Appends bytes to the values buffer; the offset of the first, or -1 past the offset range.
    int64_t GrowValues(size_t bytes);

    int32_t m_SectionStarts[kShaderPropKindCount + 1];
    dynamic_array<FastPropertyName> m_Names;
    dynamic_array<uint32_t> m_Descriptors;
    dynamic_array<uint8_t, 16> m_Values;
    uint32_t m_Hash;
    uint32_t m_LayoutHash;
    uint8_t m_Flag;

private:
    void DropBorrowedStorage();
    TexturePropertyValue& TextureRecordAt(uint32_t offset) { return *reinterpret_cast<TexturePropertyValue*>(ValueAt(offset)); }
    int TexturePositionOfRecord(uint32_t offset) const;
    int64_t GetOrAddTextureRecord(const TexturePropertyNames& names, const TexturePropertyDeclaration* declaration);
    void SetTextureAuxiliary(uint32_t recordOffset, const TexturePropertyNames& names, TexturePropertyNames::Auxiliary which,
        const Vector4f& value);
    void AssignTexture(uint32_t recordOffset, FastPropertyName name, TextureID id, int32_t dimension, int32_t depth, int32_t multisampled);
    void SetEmptyTexture(uint32_t recordOffset, const TexturePropertyNames& names);
};

// Value offset of the sheet's texture property of that name, -1 when absent; the twin does the
// same for buffer properties.
int PropertySheetFindValueOffset(const ShaderPropertySheet& sheet, FastPropertyName name);
int PropertySheetFindBufferValueOffset(const ShaderPropertySheet& sheet, FastPropertyName name);
