/*
 * Stores properties as parallel name and descriptor arrays, grouped by kind, plus one byte buffer
 * that the descriptors index. Setters find or add an entry, then write its bytes at the
 * descriptor's offset; colour values are converted to linear on the way in and back to gamma on
 * the way out. Adding shifts the entries of later kinds but leaves value offsets alone. Setters do
 * not refresh the hashes, so ComputeHash must run after the last change and before Flatten if the
 * block is to carry current ones. AdoptFlattened reads such a block in place, and CopyFrom and
 * Clear let go of it before they reuse the arrays.
 */
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <algorithm>
#include <cstring>

#include <xxhash.h>

#include "Runtime/Core/StringFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/ColorUtility.h"

namespace
{
constexpr uint32_t kPropertySheetHashSeed = 0x8f37154bu;
// Bytes per element, indexed by ShaderPropertyKind, so the order must follow that enum. Each size
// is a multiple of 4, which keeps every value offset 4-byte aligned; the 36 must equal
// sizeof(TexturePropertyValue).
constexpr int kElementSizes[kShaderPropKindCount] = {4, 16, 64, 36, 4};

// Packs the offset into bits 0 to 19 and the array length into bits 20 to 29, leaving both flag
// bits clear. Offset 64 with 4 elements gives 0x00400040. Neither argument is masked, so the
// caller must keep the offset within 0xFFFFF and the length within 1023.
uint32_t MakeDescriptor(uint32_t offset, int arraySize)
{
    return offset | (static_cast<uint32_t>(arraySize) << kShaderPropertyArraySizeShift);
}

Vector4f ColorToLinear(Vector4f value)
{
    // The loop stops before index 3: alpha is not gamma encoded and passes through unchanged.
    for (int i = 0; i < 3; ++i)
        value[i] = GammaToLinearSpace(value[i]);
    return value;
}

Vector4f ColorToGamma(Vector4f value)
{
    for (int i = 0; i < 3; ++i)
        value[i] = LinearToGammaSpace(value[i]);
    return value;
}

void PostSheetMessage(const core::string& message, int mode)
{
    DebugStringToFile(message.c_str(), __FILE__, __LINE__, mode);
}
}

int GetShaderPropertyElementSize(ShaderPropertyKind kind) { return kElementSizes[kind]; }

bool ShaderPropertySheetUsesLinearColors() { return GetActiveColorSpace() == kLinearColorSpace; }

ShaderPropertySheet::ShaderPropertySheet(MemLabelId label)
    : ThreadSharedObject<ShaderPropertySheet>(label)
    , m_SectionStarts{}
    , m_Names(label)
    , m_Descriptors(label)
    , m_Values(label)
    , m_Hash(0)
    , m_LayoutHash(0)
    , m_Flag(1)
{
}

ShaderPropertySheet::ShaderPropertySheet(MemLabelId label, const ShaderPropertySheet& source)
    : ShaderPropertySheet(label)
{
    CopyFrom(source);
}

ShaderPropertySheet::~ShaderPropertySheet() = default;

// Section k spans the positions from m_SectionStarts[k] up to, but not including,
// m_SectionStarts[k + 1]. The result is a position in the whole sheet, not within the section, and
// an empty section gives -1.
int ShaderPropertySheet::FindProperty(FastPropertyName name, ShaderPropertyKind kind) const
{
    // std::find's unrolled scan: sections of dozens of entries happen (global sheets).
    const FastPropertyName* first = m_Names.data() + m_SectionStarts[kind];
    const FastPropertyName* last = m_Names.data() + m_SectionStarts[kind + 1];
    const FastPropertyName* found = std::find(first, last, name);
    return found != last ? static_cast<int>(found - m_Names.data()) : -1;
}

// Scans the names of all kinds, so a hit does not tell which kind holds the name.
bool ShaderPropertySheet::HasProperty(FastPropertyName name) const
{
    const FastPropertyName* names = m_Names.data();
    return std::find(names, names + GetPropertyCount(), name) != names + GetPropertyCount();
}

int PropertySheetFindValueOffset(const ShaderPropertySheet& sheet, FastPropertyName name)
{
    const int position = sheet.FindProperty(name, kShaderPropTexture);
    // Offset 0 belongs to the first value in the buffer and is a valid result, so callers must
    // test for a negative number, not for zero.
    return position < 0 ? -1 : static_cast<int>(GetShaderPropertyOffset(sheet.GetDescriptor(position)));
}

int PropertySheetFindBufferValueOffset(const ShaderPropertySheet& sheet, FastPropertyName name)
{
    const int position = sheet.FindProperty(name, kShaderPropBuffer);
    return position < 0 ? -1 : static_cast<int>(GetShaderPropertyOffset(sheet.GetDescriptor(position)));
}

int64_t ShaderPropertySheet::GrowValues(size_t bytes)
{
    const size_t offset = m_Values.size();
    // The descriptor holds 20 bits of offset: a value starting past them would corrupt the
    // array length and flags of its own descriptor.
    if (offset > kShaderPropertyOffsetMask || !m_Values.resize_uninitialized(offset + bytes))
        return -1;
    return static_cast<int64_t>(offset);
}

int ShaderPropertySheet::AddProperty(FastPropertyName name, ShaderPropertyKind kind, int arraySize)
{
    // The value bytes are claimed first, so a failure returns before the names, descriptors or
    // section starts have been touched.
    const int64_t offset = GrowValues(static_cast<size_t>(arraySize) * kElementSizes[kind]);
    if (offset < 0)
    {
        PostSheetMessage(FormatString("Shader property '%s' does not fit: a property sheet holds at most 1 MiB of values",
                             GetFastPropertyNameString(name)),
            kError);
        return -1;
    }
    // The new entry goes at the end of its section, which is where the next one starts. With
    // starts {0, 2, 3, 3, 3, 3}, a new float lands at position 2, the vector there moves to 3, and
    // the starts become {0, 3, 4, 4, 4, 4}.
    const int position = m_SectionStarts[kind + 1];
    const int count = GetPropertyCount();
    m_Names.resize_uninitialized(count + 1);
    m_Descriptors.resize_uninitialized(count + 1);
    // The regions overlap when more than one entry moves, hence memmove. Names and descriptors
    // must shift together, because a position indexes both.
    std::memmove(m_Names.data() + position + 1, m_Names.data() + position, (count - position) * sizeof(FastPropertyName));
    std::memmove(m_Descriptors.data() + position + 1, m_Descriptors.data() + position, (count - position) * sizeof(uint32_t));
    m_Names[position] = name;
    m_Descriptors[position] = MakeDescriptor(static_cast<uint32_t>(offset), arraySize);
    for (int j = kind + 1; j <= kShaderPropKindCount; ++j)
        ++m_SectionStarts[j];
    return position;
}

// An existing entry is returned with the array length it was created with, whatever arraySize asks
// for. Passing kShaderPropertyKnownAbsent for a name that is present adds a second entry, and
// lookups go on finding the first.
int ShaderPropertySheet::FindOrAddProperty(FastPropertyName name, ShaderPropertyKind kind, int arraySize, uint32_t flags)
{
    if ((flags & kShaderPropertyKnownAbsent) == 0)
    {
        const int position = FindProperty(name, kind);
        if (position >= 0)
            return position;
    }
    return AddProperty(name, kind, arraySize);
}

void ShaderPropertySheet::SetFloat(FastPropertyName name, float value, uint32_t flags)
{
    const int position = FindOrAddProperty(name, kShaderPropFloat, 1, flags);
    if (position < 0)
        return;
    // The bit is set before the test below, so the first colour write is converted as well. Later
    // writes without the flag are still converted, because the test reads the descriptor and not
    // the flags.
    if (flags & kShaderPropertyColor)
        m_Descriptors[position] |= kShaderPropertyColorBit;
    if (IsShaderPropertyColor(m_Descriptors[position]) && ShaderPropertySheetUsesLinearColors())
        value = GammaToLinearSpace(value);
    std::memcpy(GetValuePointer(position), &value, sizeof(value));
}

void ShaderPropertySheet::SetVector(FastPropertyName name, const Vector4f& value, uint32_t flags)
{
    const int position = FindOrAddProperty(name, kShaderPropVector, 1, flags);
    if (position < 0)
        return;
    if (flags & kShaderPropertyColor)
        m_Descriptors[position] |= kShaderPropertyColorBit;
    // The value is converted into a local copy and written with memcpy, since offsets are only
    // sure to be 4-byte aligned.
    const Vector4f stored =
        IsShaderPropertyColor(m_Descriptors[position]) && ShaderPropertySheetUsesLinearColors() ? ColorToLinear(value) : value;
    std::memcpy(GetValuePointer(position), &stored, sizeof(stored));
}

// Reads the stored vector, replaces one component and writes it back. The other three stay in
// their stored form, so repeated calls do not convert them again. Component must be 0 to 3, and
// alpha (3) is stored as given.
void ShaderPropertySheet::SetVectorComponent(FastPropertyName name, int component, float value, const Vector4f& defaultValue, uint32_t flags)
{
    const bool colorRequested = (flags & kShaderPropertyColor) != 0;
    const bool linear = ShaderPropertySheetUsesLinearColors();
    int position = FindProperty(name, kShaderPropVector);
    Vector4f vector;
    bool storedColor = false;
    if (position >= 0)
    {
        std::memcpy(&vector, GetValuePointer(position), sizeof(vector));
        storedColor = IsShaderPropertyColor(m_Descriptors[position]);
    }
    else
    {
        vector = colorRequested && component != 3 && linear ? ColorToLinear(defaultValue) : defaultValue;
        // The search above has already missed, so the entry is added directly without a second
        // scan.
        position = AddProperty(name, kShaderPropVector, 1);
        if (position < 0)
            return;
    }
    if (colorRequested)
        m_Descriptors[position] |= kShaderPropertyColorBit;
    vector[component] = (colorRequested || storedColor) && component != 3 && linear ? GammaToLinearSpace(value) : value;
    std::memcpy(GetValuePointer(position), &vector, sizeof(vector));
}

void ShaderPropertySheet::SetMatrix(FastPropertyName name, const Matrix4x4f& value, uint32_t flags)
{
    const int position = FindOrAddProperty(name, kShaderPropMatrix, 1, flags);
    if (position >= 0)
        std::memcpy(GetValuePointer(position), value.GetPtr(), 64);
}

void ShaderPropertySheet::SetBuffer(FastPropertyName name, uint32_t handle, uint32_t flags)
{
    const int position = FindOrAddProperty(name, kShaderPropBuffer, 1, flags);
    if (position >= 0)
        std::memcpy(GetValuePointer(position), &handle, sizeof(handle));
}

int ShaderPropertySheet::SetArray(FastPropertyName name, ShaderPropertyKind kind, const void* data, int count)
{
    // A texture value is one record with its own auxiliary vectors; zeroed or copied records
    // would point those at other vectors.
    if (count <= 0 || kind == kShaderPropTexture)
        return -1;
    if (count > kShaderPropertyMaxArraySize)
    {
        PostSheetMessage(FormatString("Property (%s) exceeds maximum allowed array size (%d). Cap to (%d).",
                             GetFastPropertyNameString(name), count, kShaderPropertyMaxArraySize),
            kAssetImportWarning);
        count = kShaderPropertyMaxArraySize;
    }
    const int position = FindOrAddProperty(name, kind, count, kShaderPropertyNoFlags);
    if (position < 0)
        return -1;
    // An existing property keeps its original length, because its neighbours in the value buffer
    // start right after it. For a property created with 8 vectors, a count of 1500 is cut to 1023
    // above and to 8 here, so 128 bytes are written.
    const int storedSize = GetShaderPropertyArraySize(m_Descriptors[position]);
    if (storedSize < count)
    {
        PostSheetMessage(FormatString("Property (%s) exceeds previous array size (%d vs %d). Cap to previous size.",
                             GetFastPropertyNameString(name), count, storedSize),
            kAssetImportWarning);
        count = storedSize;
    }
    // A count below the stored length overwrites the leading elements and leaves the rest as they
    // were.
    const size_t bytes = static_cast<size_t>(count) * kElementSizes[kind];
    if (data != nullptr)
        std::memcpy(GetValuePointer(position), data, bytes);
    else
        std::memset(GetValuePointer(position), 0, bytes);
    return position;
}

// The position must come from a successful lookup in the float section: neither its range nor its
// kind is checked, and -1 would index before the arrays.
float ShaderPropertySheet::GetFloat(int position) const
{
    float value;
    std::memcpy(&value, GetValuePointer(position), sizeof(value));
    if (IsShaderPropertyColor(m_Descriptors[position]) && ShaderPropertySheetUsesLinearColors())
        value = LinearToGammaSpace(value);
    return value;
}

Vector4f ShaderPropertySheet::GetVector(int position) const
{
    Vector4f value;
    std::memcpy(&value, GetValuePointer(position), sizeof(value));
    if (IsShaderPropertyColor(m_Descriptors[position]) && ShaderPropertySheetUsesLinearColors())
        value = ColorToGamma(value);
    return value;
}

void ShaderPropertySheet::CopyFrom(const ShaderPropertySheet& source)
{
    // Copying onto itself must stop here: dropping borrowed storage would empty the very arrays
    // that are about to be read.
    if (&source == this)
        return;
    DropBorrowedStorage();
    std::copy(source.m_SectionStarts, source.m_SectionStarts + kShaderPropKindCount + 1, m_SectionStarts);
    // The elements are copied even when the source only borrows a block, so this sheet does not
    // depend on that block's lifetime.
    m_Names.assign(source.m_Names.begin(), source.m_Names.end());
    m_Descriptors.assign(source.m_Descriptors.begin(), source.m_Descriptors.end());
    m_Values.assign(source.m_Values.begin(), source.m_Values.end());
    m_Hash = source.m_Hash;
    m_LayoutHash = source.m_LayoutHash;
    m_Flag = source.m_Flag;
}

void ShaderPropertySheet::Clear(bool keepMemory)
{
    std::fill(m_SectionStarts, m_SectionStarts + kShaderPropKindCount + 1, 0);
    m_Hash = 0;
    m_LayoutHash = 0;
    // This must come before the keepMemory choice: keeping a borrowed block as spare capacity
    // would let later additions write into it.
    DropBorrowedStorage();
    if (keepMemory)
    {
        m_Names.clear();
        m_Descriptors.clear();
        m_Values.clear();
    }
    else
    {
        m_Names.clear_dealloc();
        m_Descriptors.clear_dealloc();
        m_Values.clear_dealloc();
    }
}

void ShaderPropertySheet::DropBorrowedStorage()
{
    // Borrowed storage (an adopted block) must never be written: writing starts from own storage.
    if (!m_Names.owns_data() || !m_Descriptors.owns_data() || !m_Values.owns_data())
    {
        m_Names.clear_dealloc();
        m_Descriptors.clear_dealloc();
        m_Values.clear_dealloc();
    }
}

void ShaderPropertySheet::ReserveProperties(int count)
{
    m_Names.reserve(static_cast<size_t>(count));
    m_Descriptors.reserve(static_cast<size_t>(count));
}

void ShaderPropertySheet::ReserveValues(size_t bytes) { m_Values.reserve(bytes); }

uint32_t ShaderPropertySheet::ComputeHash()
{
    const int count = GetPropertyCount();
    if (count == 0)
    {
        m_Hash = 0;
        m_LayoutHash = 0;
        return 0;
    }
    // Each hash seeds the next: names, then descriptors, then values. The layout hash is taken
    // before the values, so sheets that differ only in value bytes share it. Descriptors contain
    // offsets, so adding the same properties in another order can change both hashes.
    uint32_t hash = XXH32(m_Names.data(), count * sizeof(FastPropertyName), kPropertySheetHashSeed);
    hash = XXH32(m_Descriptors.data(), count * sizeof(uint32_t), hash);
    m_LayoutHash = hash;
    m_Hash = XXH32(m_Values.data(), m_Values.size(), hash);
    return m_Hash;
}

size_t ShaderPropertySheet::GetFlattenedSize() const
{
    // Each property takes 8 bytes, 4 for the name and 4 for the descriptor, and the last 8 hold
    // the two hashes. One float and one vector need 24 + 16 + 20 + 8 = 68 bytes.
    return sizeof(m_SectionStarts) + static_cast<size_t>(GetPropertyCount()) * 8 + m_Values.size() + 8;
}

// The destination must hold GetFlattenedSize() bytes. The order of the writes is the block format
// that AdoptFlattened reads back, so the two must change together.
void ShaderPropertySheet::Flatten(void* destination) const
{
    uint8_t* out = static_cast<uint8_t*>(destination);
    const size_t count = static_cast<size_t>(GetPropertyCount());
    auto write = [&out](const void* data, size_t bytes) {
        // An empty array may have a null data pointer, which memcpy must not be given even for
        // zero bytes.
        if (bytes != 0)
            std::memcpy(out, data, bytes);
        out += bytes;
    };
    write(m_SectionStarts, sizeof(m_SectionStarts));
    write(m_Names.data(), count * sizeof(FastPropertyName));
    write(m_Descriptors.data(), count * sizeof(uint32_t));
    write(m_Values.data(), m_Values.size());
    write(&m_Hash, sizeof(m_Hash));
    write(&m_LayoutHash, sizeof(m_LayoutHash));
}

bool ShaderPropertySheet::AdoptFlattened(const void* block, size_t byteSize)
{
    // Clearing first means that each refusal below leaves the sheet empty rather than holding its
    // old contents.
    Clear(false);
    const uint8_t* bytes = static_cast<const uint8_t*>(block);
    if (bytes == nullptr || byteSize < sizeof(m_SectionStarts) + 8)
        return false;
    int32_t starts[kShaderPropKindCount + 1];
    std::memcpy(starts, bytes, sizeof(starts));
    // A block whose starts are out of order or whose arrays run past its end would be read out
    // of bounds later: refuse it.
    if (starts[0] != 0)
        return false;
    // Starting at 0 and not decreasing, the starts cannot be negative, so the last one converts to
    // size_t as the property count without wrapping.
    for (int k = 0; k < kShaderPropKindCount; ++k)
    {
        if (starts[k + 1] < starts[k])
            return false;
    }
    const size_t count = static_cast<size_t>(starts[kShaderPropKindCount]);
    const size_t fixedBytes = sizeof(starts) + 8;
    // Dividing the remaining bytes avoids an overflow that multiplying an untested count could
    // cause. A 68-byte block has 36 bytes beyond the fixed 32, so at most 4 properties pass.
    if (count > (byteSize - fixedBytes) / 8)
        return false;
    // The block stores no value size; what remains is taken as values. For 68 bytes and 2
    // properties that is 68 - 32 - 16 = 20, so byteSize must be the exact flattened size, without
    // padding.
    const size_t valueBytes = byteSize - fixedBytes - count * 8;

    // The arrays only borrow the block: it is read-only here, and a later change copies first.
    uint8_t* cursor = const_cast<uint8_t*>(bytes) + sizeof(starts);
    m_Names.set_external(reinterpret_cast<FastPropertyName*>(cursor), count, count);
    cursor += count * sizeof(FastPropertyName);
    m_Descriptors.set_external(reinterpret_cast<uint32_t*>(cursor), count, count);
    cursor += count * sizeof(uint32_t);
    m_Values.set_external(cursor, valueBytes, valueBytes);
    cursor += valueBytes;
    std::copy(starts, starts + kShaderPropKindCount + 1, m_SectionStarts);
    // The stored hashes are taken over as they are, not recomputed from the contents.
    std::memcpy(&m_Hash, cursor, sizeof(m_Hash));
    std::memcpy(&m_LayoutHash, cursor + sizeof(m_Hash), sizeof(m_LayoutHash));
    return true;
}
